// The HTML report.
#include "zdm/html_report.h"

#include "html_page.h"
#include "zdm/input_file.h"
#include "zdm/output_file_set.h"
#include "zdm/statistics.h"

#include <algorithm>
#include <cstdio>
#include <list>
#include <unordered_map>

namespace zdm {

namespace {

using generators::HtmlPage;
using generators::Markup;
using generators::Text;

// The same name is spelled out again in KEY_PICTURE_TAG, so both must change together or the pages
// would point to a picture that is not there.
constexpr const char* KEY_PICTURE = "key29x15.gif";
constexpr std::uint64_t MAX_KEY_PICTURE = 1u << 20;
constexpr const char* KEY_PICTURE_TAG = "<img src=\"key29x15.gif\" width=29 height=15>";
constexpr const char* STYLE_BLOCK =
    "<style type=\"text/css\">\na {text-decoration: none;}\na:hover {color: red}\n</style>\n";

// Positions count from 0: row 0 is white, row 1 grey, row 2 white again.
Markup rowColour(int position) {
    return Markup{position % 2 == 0 ? "FFFFFF" : "E0E0E0"};
}
// A null pointer becomes the empty text, because a string_view must not be built from null.
Text text(const char* value) {
    return Text{value ? value : ""};
}

// Writes one report and is used for a single write call. Each page is opened, filled and closed in
// turn but stays in pages_ uncommitted; only when all of them have succeeded are they put in
// place. The first failure is kept in error_ and ends the run.
class ReportWriter {
public:
    ReportWriter(Model& model, const std::string& folder, const std::string& frameset_name,
                 std::string model_file)
        : model_(model), pages_set_(folder, frameset_name), model_file_(std::move(model_file)) {}

    bool write(const std::string& path, const std::string& data_dir) {
        // The frameset must be written first: it thereby becomes the front of pages_, which the
        // commit loop leaves out and the last statement commits.
        if (!writeFrameset(path)) return false;
        if (!pages_set_.open(&error_)) return failPages(path);
        // The sort reorders the caller's model itself. It comes before the list of tables, which
        // follows the order of the entity store.
        model_.sortEntitiesByPhysicalName();
        if (!writeLeft() || !writeInfo()) return false;
        // Needed before writeAttributes, which lists the attributes in store order.
        model_.sortAttributesByPhysicalName();
        if (!writeAttributes()) return false;
        for (int e = 0; e < model_.entityCount(); ++e)
            if (!writeTable(*model_.entityAt(e))) return false;
        // Has to come before the set is sealed, so that the picture is committed along with the
        // pages.
        copyKeyPicture(data_dir);
        // No page may be opened in the set after this point; what follows only commits files
        // already closed.
        if (!pages_set_.seal(&error_)) return failPages(path);
        // The frameset goes in place last, once every page it leads to is there, the pages'
        // new names synced together.
        for (auto page = pages_.rbegin(); std::next(page) != pages_.rend(); ++page)
            if (!page->file().commit()) return fail(*page);
        pages_set_.syncFolder();
        // Reached only when every other commit has succeeded, so a new frameset does not appear
        // after a failure among its pages.
        return pages_.front().file().commit() || fail(pages_.front());
    }

    const std::string& error() const { return error_; }

private:
    // The frameset is opened directly at its own path, while ownPage takes its file from the set,
    // which therefore has to be open by then.
    HtmlPage* begin(const std::string& path) { return begin(generators::generatedFile(path)); }
    HtmlPage* ownPage(const std::string& name) { return begin(pages_set_.file(name)); }
    HtmlPage* begin(OutputFile file) {
        // The list keeps its elements at fixed addresses, so the pointer handed out stays valid
        // while later pages are added. The page is stored before it is opened, which lets fail
        // read the reason from its file.
        pages_.emplace_back(std::move(file));
        HtmlPage* page = &pages_.back();
        if (!page->open()) {
            fail(*page);
            return nullptr;
        }
        return page;
    }
    // The hidden folder of the pages failed; error_ holds the system's reason.
    bool failPages(const std::string& path) {
        // The old error_, filled in by the page set, is read on the right-hand side before the new
        // text replaces it.
        error_ = "Cannot write the pages of the report beside \"" + path + "\": " + error_;
        return false;
    }
    // The put calls return nothing, so this close is the one place where the writing of a page is
    // checked. Every page writer has to finish with it.
    bool end(HtmlPage& page) { return page.file().close() || fail(page); }
    bool fail(HtmlPage& page) {
        // Keeps the first message, so a later failure cannot hide the one that came before it.
        if (error_.empty()) error_ = generators::failureMessage(page.file());
        return false;
    }

    // The two frame sources are relative names and must match the names that writeLeft and
    // writeInfo give to ownPage.
    bool writeFrameset(const std::string& path) {
        HtmlPage* page = begin(path);
        if (!page) return false;
        page->put("<HTML><HEAD><TITLE>Zorvu Data Modeller - HTML Report</TITLE></HEAD>\n");
        page->putUnformatted("<FRAMESET COLS=\"30%,*\" FRAMEBORDER=1 FRAMESPACING=2>\n");
        page->put("<FRAME MARGINWIDTH=0  SRC=\"rep_left.htm\" NAME=\"left\">\n");
        page->put("<FRAME MARGINWIDTH=10 SRC=\"rep_info.htm\" NAME=\"right\">\n");
        page->put("</FRAMESET></HTML>\n");
        return end(*page);
    }

    bool writeLeft() {
        HtmlPage* page = ownPage("rep_left.htm");
        if (!page) return false;
        page->put("<HTML>\n<HEAD>\n<TITLE>List of tables</TITLE>\n%s</HEAD>\n", {Markup{""}});
        page->put("<BODY bgcolor=003399 link=blue vlink=blue alink=blue>\n"
                  "<FONT size=2 face=\"Arial\">\n");
        page->put(STYLE_BLOCK);
        page->put("<CENTER>\n<TABLE border=0 cellspacing=0 cellpadding=1>\n");
        page->put("<TR><TD bgcolor=white height=10></TD></TR>\n");
        page->put("<TR><TD bgcolor=99ccff><font size=3><B><a href=\"rep_info.htm\" "
                  "target=\"right\">Model info &nbsp; >></a></B></font></TD></TR>\n");
        page->put("<TR><TD bgcolor=white height=10></TD></TR>\n");
        page->put("<TR><TD bgcolor=99ccff><font size=3><B><a href=\"rep_atr.htm\" "
                  "target=\"right\">%s &nbsp; >></a></B></font></TD></TR>\n",
                  {Markup{"List of attributes"}});
        page->put("<TR><TD bgcolor=white height=10></TD></TR>\n");
        page->put("<TR><TD bgcolor=99ccff><font size=3><B>%s</B></font></TD></TR>\n",
                  {Markup{"List of tables:"}});
        for (int e = 0; e < model_.entityCount(); ++e) {
            const Entity& entity = *model_.entityAt(e);
            // The link is built from the entity's id, as the file name in writeTable is, while the
            // colour follows the position in the list. An entity with id 12 in the second row
            // links to e_12.htm on grey.
            page->put(
                "<TR><TD bgcolor=%s><font size=2><a href=\"e_%d.htm\" "
                "target=\"right\"><B>%s</B></a><BR> &nbsp; &nbsp; %s</font></TD></TR>\n",
                {rowColour(e), entity.id, Text{entity.physical_name}, Text{entity.logical_name}});
        }
        page->put("</TABLE>\n</CENTER>\n</FONT>\n</BODY>\n</HTML>\n");
        return end(*page);
    }

    bool writeInfo() {
        HtmlPage* page = ownPage("rep_info.htm");
        if (!page) return false;
        page->put("<HTML>\n<HEAD>\n<TITLE>Model info</TITLE>\n%s</HEAD>\n", {Markup{""}});
        page->put("<BODY bgcolor=99ccff>\n<font size=2 face=\"Arial\">\n");
        page->put("<BR>\n<table border=1 cellspacing=0 cellpadding=3>\n<TR><TD bgcolor=e0e0e0>"
                  "<font size=3><B>%s</B></font></TD></TR>\n</table>\n<BR>\n",
                  {Markup{"MODEL INFO"}});
        page->put("<TABLE border=1 cellspacing=0 cellpadding=2>\n");
        const Stamp& stamp = model_.stamp;
        // The values are views, not copies, so the stamp and model_file_ must stay unchanged until
        // the rows are written. An empty model_file_ still gets its FILENAME row, with only the
        // trailing space in the cell.
        const std::pair<const char*, std::string_view> info[] = {
            {"PROJECT:", stamp.project}, {"VERSION:", stamp.version},
            {"FILENAME:", model_file_},  {"DB SERVER:", serverName(stamp.db_server)},
            {"AUTHOR:", stamp.author},   {"COMPANY:", stamp.company},
            {"CREATED:", stamp.created}, {"MODIFIED:", stamp.modified},
        };
        for (std::size_t row = 0; row < std::size(info); ++row) {
            // Both templates take the same two arguments and differ only in the row colour, so a
            // change to one belongs in the other as well. The labels are fixed markup; the values
            // come from the model and are escaped.
            page->put(row % 2 == 0
                          ? "<TR bgcolor=white><TD nowrap>%s</TD><TD nowrap>%s&nbsp;</TD></TR>\n"
                          : "<TR bgcolor=e0e0e0><TD nowrap>%s</TD><TD nowrap>%s&nbsp;</TD></TR>\n",
                      {Markup{info[row].first}, Text{info[row].second}});
        }
        page->put("</TABLE>\n<BR><BR>\n");
        page->put("<TABLE border=1 cellspacing=0 cellpadding=2>\n");
        const auto figures = modelStatistics(model_);
        for (std::size_t row = 0; row < std::size(figures); ++row) {
            page->put(row % 2 == 0 ? "<TR bgcolor=white><TD nowrap>%s</TD>"
                                     "<TD align=right nowrap>%d</TD></TR>\n"
                                   : "<TR bgcolor=e0e0e0><TD nowrap>%s</TD>"
                                     "<TD align=right nowrap>%d</TD></TR>\n",
                      {Markup{figures[row].label}, figures[row].value});
        }
        page->put("</TABLE>\n");
        page->put("</font>\n</BODY>\n</HTML>\n");
        return end(*page);
    }

    bool writeAttributes() {
        HtmlPage* page = ownPage("rep_atr.htm");
        if (!page) return false;
        page->put("<HTML>\n<HEAD>\n<TITLE>List of attributes</TITLE>\n%s</HEAD>\n", {Markup{""}});
        page->put("<BODY bgcolor=99ccff link=blue vlink=blue alink=blue>\n"
                  "<font size=2 face=\"Arial\">\n");
        page->put(STYLE_BLOCK);
        page->put("<BR>\n<table border=1 cellspacing=0 cellpadding=3>\n<TR><TD bgcolor=e0e0e0>"
                  "<font size=3><B>%s</B></font></TD></TR>\n</table>\n<BR>\n",
                  {Markup{"List of attributes"}});
        page->put("<TABLE border=1 cellspacing=0 cellpadding=1>\n");
        // The narrow P column holds the parent id of each attribute. The header has six cells, and
        // the rows below have to supply the same six in the same order.
        page->put("<TR><TD bgcolor=c0c0c0 align=right><font size=3><B>ID</B></font></TD>"
                  "<TD bgcolor=c0c0c0 nowrap><font size=3><B>%s</B></font></TD>"
                  "<TD bgcolor=c0c0c0 nowrap><font size=3><B>%s</B></font></TD>"
                  "<TD bgcolor=c0c0c0 nowrap><font size=3><B>%s</B></font></TD>"
                  "<TD bgcolor=c0c0c0><font size=3><B>P</B></font></TD>"
                  "<TD bgcolor=c0c0c0 nowrap><font size=3><B>%s</B></font></TD></TR>",
                  {Markup{"Physical name"}, Markup{"Logical name"}, Markup{"Datatype"},
                   Markup{"Tables cross reference"}});

        // The entities using each attribute, in entity store order, each entity once: one
        // pass over all columns keeps the page linear in the size of the model.
        std::unordered_map<std::int16_t, std::vector<const Entity*>> users;
        for (int e = 0; e < model_.entityCount(); ++e) {
            const Entity* entity = model_.entityAt(e);
            for (const auto& column : entity->attributes) {
                auto& list = users[column->attribute_id];
                // All columns of one entity are visited in a row, so comparing with the last entry
                // is enough to find a repeat. If a table uses attribute 5 in two columns, the
                // second finds that table at the back of the list and adds nothing.
                if (list.empty() || list.back() != entity) list.push_back(entity);
            }
        }
        std::string parent;
        for (int a = 0; a < model_.attributeCount(); ++a) {
            const Attribute& attribute = *model_.attributeAt(a);
            // A parent id of 0 means no parent and gives a blank cell. Markup holds only a view,
            // so the text is kept in a variable that outlives the put call; digits and the fixed
            // entity need no escaping.
            parent = attribute.parent_id ? std::to_string(attribute.parent_id) : "&nbsp;";
            page->put("<TR bgcolor=%s><TD align=right><font size=2>%d</font></TD>"
                      "<TD><font size=2><B>%s</B></font></TD>"
                      "<TD nowrap><font size=2>%s</font></TD>"
                      "<TD nowrap><font size=2>%s</font></TD>"
                      "<TD><font size=2>%s</font></TD><TD nowrap><font size=1>",
                      {rowColour(a), attribute.id, Text{attribute.physical_name},
                       Text{attribute.logical_name}, Text{attribute.data_type_text},
                       Markup{parent}});
            // An attribute that no table uses has no entry in the map. It is still listed, with a
            // blank in the last cell.
            const auto found = users.find(attribute.id);
            if (found == users.end() || found->second.empty()) {
                page->put("&nbsp;");
            } else {
                bool first = true;
                for (const Entity* entity : found->second) {
                    // The separator goes before each link but the first, so two users give one
                    // comma and one user gives none.
                    page->put("%s<a href=\"e_%d.htm\">%s</a>",
                              {Markup{first ? "" : ", "}, entity->id, Text{entity->physical_name}});
                    first = false;
                }
            }
            page->put("</font></TD></TR>\n");
        }
        page->put("</TABLE>\n<BR><BR>\n");
        page->put("</font>\n</BODY>\n</HTML>\n");
        return end(*page);
    }

    void writeReferences(HtmlPage& page, const EntityAttribute& column) {
        // The stored count is limited to the number of reference slots, so the loop cannot index
        // past them whatever the model says. A negative count is treated as 0 and gives the blank
        // cell.
        const int references = std::clamp<int>(column.reference_count, 0, MAX_REFERENCES);
        if (references == 0) {
            page.put("<TD><font size=2>&nbsp;</font></TD>");
            return;
        }
        page.put("<TD nowrap><font size=2>");
        for (int i = 0; i < references; ++i) {
            // A slot whose relationship is not in the model is passed over. If only the parent
            // table or its key attribute is missing, the line is still written with an empty name
            // in that place; the link uses the parent id stored in the relationship.
            const Relationship* relationship =
                model_.findRelationship(column.reference_relationship[i]);
            if (!relationship) continue;
            const Entity* parent = model_.findEntity(relationship->parent_id);
            const Attribute* key = model_.findAttribute(column.reference_parent_attribute[i]);
            page.put("%s<a href=\"e_%d.htm\">%s</a>.%s [%s]",
                     {Markup{i == 0 ? "" : "<BR>"}, relationship->parent_id,
                      Text{parent ? std::string_view(parent->physical_name) : ""},
                      Text{key ? std::string_view(key->physical_name) : ""},
                      Text{relationship->name}});
        }
        page.put("</font></TD>");
    }

    void writeIndexes(HtmlPage& page, const Entity& entity) {
        // Set when the first index with columns opens the outer table. It decides at the end
        // between closing that table and writing the notice that there are no indexes.
        bool any = false;
        for (const Index* index : model_.indexesOf(&entity)) {
            const int columns = std::clamp<int>(index->column_count, 0, MAX_INDEX_COLUMNS);
            // An index without columns is left out and does not set any, so a table with nothing
            // but such indexes shows the same notice as one with no index at all. The upper limit
            // keeps the loop below inside the column arrays.
            if (columns == 0) continue;
            if (!any) page.put("<TABLE border=0>\n");
            any = true;
            // Each index is one row of the outer table, with the name box on the left and the
            // column list on the right. The percent sign of the width is doubled because put reads
            // the template.
            page.put("<TR><TD valign=top><table width=\"100%%\" bgcolor=e0e0e0 border=1 "
                     "cellspacing=0 cellpadding=2><tr><td><font size=2><B>%s</B></font></td>%s"
                     "</tr></table>\n",
                     {Text{index->name},
                      Markup{(index->flags & INDEX_UNIQUE) ? "<td><font size=2>UNIQUE</font></td>"
                                                           : ""}});
            // Here the percent sign stands single, since this call does not look for placeholders.
            // Moving the text to put, or the template above to this call, means checking the signs
            // again.
            page.putUnformatted("</TD><TD><table width=\"100%\" bgcolor=white border=1 "
                                "cellspacing=0 cellpadding=2>\n");
            for (int c = 0; c < columns; ++c) {
                const Attribute* attribute = model_.findAttribute(index->column_attribute[c]);
                // A column whose attribute is not found keeps its row and its sort direction, with
                // an empty name, so the number of rows still equals the number of columns used.
                page.put("<tr><td width=\"80%%\"><font size=2>%s</font></td><td align=right>"
                         "<font size=2>%s</font></td></tr>\n",
                         {Text{attribute ? std::string_view(attribute->physical_name) : ""},
                          Markup{index->column_descending[c] ? "DESC" : "ASC"}});
            }
            page.put("</table></TD></TR>\n");
        }
        if (any) {
            page.put("</TABLE>\n\n");
        } else {
            page.put("<TABLE bgcolor=e0e0e0 border=1 cellspacing=1 cellpadding=1>\n");
            page.put("<TR><TD><font size=2>%s</font></TD></TR>\n", {Markup{"No indexes defined."}});
            page.put("</TABLE><BR>\n\n");
        }
    }

    bool writeTable(const Entity& entity) {
        // The id makes the name, so the links from the list of tables, the cross reference and the
        // foreign keys all lead here. isPageName builds the same pattern; a change to it must be
        // made in all these places.
        HtmlPage* page = ownPage("e_" + std::to_string(entity.id) + ".htm");
        if (!page) return false;
        page->put("<HTML>\n<HEAD>\n<TITLE>%s</TITLE>\n%s</HEAD>\n",
                  {Markup{"TABLE INFO"}, Markup{""}});
        page->put("<BODY bgcolor=99ccff>\n<font size=2 face=\"Arial\">\n");
        page->put("<BR>\n<table border=1 cellspacing=0 cellpadding=2>\n<TR><TD bgcolor=c0c0c0>"
                  "<font size=3><B>%s</B></font></TD></TR>\n</table>\n<BR>\n",
                  {Markup{"TABLE INFO"}});
        page->put("<TABLE border=1 cellspacing=0 cellpadding=3>\n");
        page->put("<TR bgcolor=white><TD nowrap><font size=3>%s</font></TD><TD><font size=3>"
                  "<B>%s</B></font></TD></TR>\n",
                  {Markup{"Physical name"}, Text{entity.physical_name}});
        page->put("<TR bgcolor=e0e0e0><TD nowrap><font size=3>%s</font></TD><TD><font size=3>"
                  "<B>%s</B></font></TD></TR>\n",
                  {Markup{"Logical name"}, Text{entity.logical_name}});
        page->put("<TR bgcolor=white><TD nowrap><font size=3>%s</font></TD><TD><font size=3>"
                  "<B>%d</B></font></TD></TR>\n",
                  {Markup{"Number of Attr."}, static_cast<int>(entity.attribute_count())});
        // Both outcomes pass through one Markup argument, so a description from the model is
        // escaped here by hand. Passing the result as Text would escape it twice and show the
        // entities of the fixed notice as plain characters.
        const std::string description = entity.description.empty()
                                            ? "&gt;&gt; no description &lt;&lt;"
                                            : generators::escapeHtml(entity.description);
        page->put("<TR bgcolor=e0e0e0><TD nowrap><font size=3>%s</font></TD><TD><font size=2>"
                  "%s</font></TD></TR>\n",
                  {Markup{"Description"}, Markup{description}});
        page->put("</TABLE>\n<BR>\n");
        page->put("<TABLE border=1 cellspacing=0 cellpadding=3>\n");
        page->put("<TR bgcolor=C0C0C0><TD><font size=3><B>KEY</B></font></TD>"
                  "<TD nowrap><font size=3><B>%s</B></font></TD>"
                  "<TD nowrap><font size=3><B>%s</B></font></TD>"
                  "<TD nowrap><font size=3><B>%s</B></font></TD>"
                  "<TD nowrap><font size=3><B>FK reference</B></font></TD></TR>\n",
                  {Markup{"Physical name"}, Markup{"Logical name"}, Markup{"Datatype"}});
        for (int c = 0; c < entity.attribute_count(); ++c) {
            const EntityAttribute& column = *entity.attributeAt(c);
            // Writes four of the five cells and leaves the row open: writeReferences adds the
            // fifth, and the row is closed after it. The name and type getters give character
            // pointers, which text turns into views, null included.
            page->put("<TR bgcolor=%s><TD><font size=2>%s</font></TD>"
                      "<TD nowrap><font size=2>%s</font></TD>"
                      "<TD><font size=2>%s</font></TD>"
                      "<TD nowrap><font size=2>%s</font></TD>",
                      {rowColour(c), Markup{(column.flags & PK) ? KEY_PICTURE_TAG : "&nbsp;"},
                       text(column.physicalName()), text(column.logicalName()),
                       text(column.dataTypeText())});
            writeReferences(*page, column);
            page->put("</TR>\n");
        }
        // The single cell spans five columns, the number in the header row, and has to follow it
        // if a column is added.
        if (entity.attribute_count() == 0) {
            page->put("<TR bgcolor=white><TD colspan=5><font size=3>%s</font></TD></TR>\n",
                      {Markup{"No attributes defined."}});
        }
        page->put("</TABLE>\n\n");
        page->put("<BR><table border=1 bgcolor=c0c0c0 cellspacing=0 cellpadding=3><tr><td><B>%s"
                  "</B></td></tr></table><BR>\n",
                  {Markup{"Indexes"}});
        writeIndexes(*page, entity);
        page->put("</BODY>\n</HTML>\n");
        return end(*page);
    }

    // Copies the key picture among the pages, replacing an older copy; the report is usable
    // without it, so a picture that cannot be read or written is left out without an error.
    void copyKeyPicture(const std::string& data_dir) {
        std::string bytes;
        // An empty data folder means no picture is wanted. The read is limited to MAX_KEY_PICTURE,
        // 1,048,576 bytes, and asks for no message, because nobody would be shown it.
        if (data_dir.empty() ||
            !readInputFile(data_dir + "/" + KEY_PICTURE, MAX_KEY_PICTURE, bytes, nullptr))
            return;
        OutputFile file = pages_set_.file(KEY_PICTURE);
        if (!file.open()) return;
        file.write(bytes);
        // The file joins pages_ only after a clean close, so one that failed earlier never reaches
        // the commit loop. HtmlPage serves here just as the holder of the file; no template is put
        // into it.
        if (file.close()) pages_.emplace_back(std::move(file));
    }

    Model& model_;
    OutputFileSet pages_set_; // outlives the pages written into it
    const std::string model_file_;
    // The order matters: the frameset is at the front, followed by the other pages as they were
    // begun and the picture, if any, at the end.
    std::list<HtmlPage> pages_; // written pages, put in place together at the end
    std::string error_;
};

// A frameset file name that one of the report's own pages would overwrite.
bool isPageName(const Model& model, std::string_view name) {
    if (name == "rep_left.htm" || name == "rep_info.htm" || name == "rep_atr.htm" ||
        name == KEY_PICTURE)
        return true;
    // Only ids present in the model count: with a single entity of id 7, e_7.htm is refused and
    // e_8.htm is accepted. The comparison is exact, including upper and lower case.
    for (int e = 0; e < model.entityCount(); ++e)
        if (name == "e_" + std::to_string(model.entityAt(e)->id) + ".htm") return true;
    return false;
}

} // namespace

bool writeHtmlReport(Model& model, const std::string& path, const std::string& data_dir,
                     const std::string& model_file, std::string* error) {
    // The path must contain a slash, because the pages are placed in the folder before it:
    // report.htm is refused, while ./report.htm gives the folder ./ and the name report.htm.
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        if (error) *error = "The report path \"" + path + "\" has no folder";
        return false;
    }
    const std::string folder = path.substr(0, slash + 1);
    // Tested before the writer exists, so a refused name leaves no file behind and the model
    // unsorted.
    if (isPageName(model, std::string_view(path).substr(slash + 1))) {
        if (error) *error = "The report path \"" + path + "\" names a page of the report itself";
        return false;
    }
    ReportWriter writer(model, folder, path.substr(slash + 1), model_file);
    if (!writer.write(path, data_dir)) {
        // The message is copied out before the writer, which owns it, goes away; a null error is
        // allowed and drops it.
        if (error) *error = writer.error();
        return false;
    }
    return true;
}

bool writeHtmlReport(Model& model, const std::string& path, const std::string& data_dir,
                     std::string* error) {
    // Without a model file name the FILENAME row of the info page stays blank; everything else is
    // the same.
    return writeHtmlReport(model, path, data_dir, std::string(), error);
}

} // namespace zdm
