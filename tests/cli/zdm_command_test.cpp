// The real zdm program: usage, exit status, its one line on standard error, and outputs
// equal to what the libraries write for the same model.
#include "zdm/html_report.h"
#include "zdm/multidim.h"
#include "zdm/sql_script.h"
#include "zdm/text_export.h"
#include "zdm/zer_file.h"

#include "zdm_run.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace zdm;
using namespace zdm::test;

namespace {

// A failure or usage error is exactly one line on standard error and nothing on the output.
void expectOneLine(const ZdmRun& run, int status, const std::string& line) {
    // The three checks don't stop the test, so a wrong status still shows the message that came
    // with it. The error text is compared whole: a second line or a missing newline at the end
    // fails here.
    EXPECT_EQ(run.status, status);
    EXPECT_EQ(run.err, line + "\n");
    EXPECT_EQ(run.out, "");
}

// The small model. The statistics test pins it at one table, one attribute, one index and no
// relationship.
std::string example() {
    return dataFile("example.zer");
}
std::string shop() {
    return std::string(ZDM_SOURCE_DIR) + "/examples/shop.zer";
}

// The model comes back through a parameter because ASSERT_TRUE needs a function that returns void.
// A failed assertion leaves just this helper: it is recorded with the reader's message, and the
// calling test goes on with its next line.
void load(Model& model, const std::string& path) {
    std::string message;
    ASSERT_TRUE(loadModel(model, path, LoadMode::Full, &message)) << message;
}

// The stamp dates of a written model file, so a model made here can carry the same ones.
void takeDatesOf(const std::string& path, Model& model) {
    // The whole file is read for two fields. The dates differ from one save to the next, so a
    // comparison of bytes can't hold without them. Nothing else of the stamp is copied, so any
    // other difference, the server code for instance, still shows.
    Model written;
    load(written, path);
    model.stamp.created = written.stamp.created;
    model.stamp.modified = written.stamp.modified;
}

} // namespace

TEST(ZdmUsage, CommandListAndHelp) {
    const ZdmRun help = runZdm({"--help"});
    EXPECT_EQ(help.status, 0);
    // The name must stand after two spaces and before one, as in a list entry. A command that is
    // mentioned inside another word or at the end of a sentence doesn't count.
    for (const char* name : {"sql", "html", "txt", "stats", "resave", "multidim"})
        EXPECT_NE(help.out.find(std::string("  ") + name + " "), std::string::npos) << name;
    EXPECT_EQ(help.err, "");
    EXPECT_EQ(runZdm({"help"}).out, help.out);

    const ZdmRun sql = runZdm({"help", "sql"});
    EXPECT_EQ(sql.status, 0);
    // rfind with position 0 can match at the very start and nowhere else, so a result of 0 means
    // "begins with". The tests below use the same form where the rest of a text is left open.
    EXPECT_EQ(sql.out.rfind("Usage: zdm sql MODEL.zer -o OUT.sql\n", 0), 0u) << sql.out;
    EXPECT_EQ(runZdm({"sql", "--help"}).out, sql.out);
}

// What the program needs before its first line runs: neither a GUI library nor the shared C++
// runtime, whose binding would cost more than a short subcommand (`zdm render` loads its
// drawing module itself, and a run that measures boxes its font libraries). The dynamic loader
// lists them without running the program.
TEST(ZdmUsage, StartsWithoutGuiLibrariesOrTheSharedCppRuntime) {
    // With LD_TRACE_LOADED_OBJECTS set, the loader prints the libraries the program is linked to
    // and ends with status 0. The --help argument is never looked at, and the list arrives on
    // standard output.
    const ZdmRun libraries =
        runZdm({"--help"}, "/nonexistent/zdm.ini", {"LD_TRACE_LOADED_OBJECTS=1"});
    EXPECT_EQ(libraries.status, 0);
    // Guards the loop below: if the listing were empty, each search for an unwanted library would
    // come back with nothing and the test would pass without having seen a thing.
    EXPECT_NE(libraries.out.find("libc.so"), std::string::npos) << libraries.out;
    for (const char* library : {"libQt", "libstdc++", "libGL", "libX11", "libodbc", "libfontconfig",
                                "libfreetype", "libharfbuzz"})
        EXPECT_EQ(libraries.out.find(library), std::string::npos) << libraries.out;
}

// The libraries a run loads, from its start to its end (modules it opens included), as the
// dynamic loader reports them.
std::string librariesLoadedBy(const std::vector<std::string>& args, ZdmRun* run) {
    // A folder of its own, because the loader adds the process number to the name in
    // LD_DEBUG_OUTPUT. The file's name isn't known beforehand, so whatever lies in the folder is
    // read.
    TempFolder trace;
    *run = runZdm(args, "/nonexistent/zdm.ini",
                  {"LD_DEBUG=files", "LD_DEBUG_OUTPUT=" + trace.path("loader")});
    // The order in which a directory is listed is not defined. That does no harm, as the callers
    // search the joined text for library names and don't depend on where they stand.
    std::string loaded;
    for (const auto& entry : std::filesystem::directory_iterator(trace.root()))
        loaded += readFile(entry.path().string());
    return loaded;
}

// Only `zdm render` draws; every other subcommand, `zdm reverse` with its arrangement too,
// runs without loading a Qt library.
TEST(ZdmUsage, OnlyRenderLoadsTheQtLibraries) {
    TempFolder folder;
    const std::string script = folder.path("shop.sql");
    writeFile(script, "CREATE TABLE CUSTOMER (ID INTEGER NOT NULL, PRIMARY KEY (ID));\n"
                      "CREATE TABLE ORDERS (NO INTEGER NOT NULL, ID INTEGER, PRIMARY KEY (NO),\n"
                      "  FOREIGN KEY (ID) REFERENCES CUSTOMER);\n");
    // The reverse row must stay at index 6, because the check after the loop runs it again as
    // cases[6]. A new row belongs at the end, or that index has to follow.
    const struct {
        const char* name;
        std::vector<std::string> args;
    } cases[] = {
        {"stats", {"stats", shop()}},
        {"sql", {"sql", shop(), "-o", folder.path("shop.sql.out")}},
        {"html", {"html", shop(), "-o", folder.path("html/shop.htm")}},
        {"txt", {"txt", shop(), "-o", folder.path("shop.txt")}},
        {"resave", {"resave", shop(), "-o", folder.path("again.zer")}},
        {"multidim", {"multidim", "-o", folder.path("star.zer"), "--dimension", "TIME=DAY,MONTH"}},
        {"reverse", {"reverse", script, "-o", folder.path("reversed.zer")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ZdmRun run;
        // The run itself comes back through the pointer, since the return value is the loader's
        // report.
        const std::string loaded = librariesLoadedBy(c.args, &run);
        EXPECT_EQ(run.status, 0) << run.err;
        // Without this line a loader that wrote no report would satisfy the Qt check below, since
        // an empty text holds no "libQt".
        EXPECT_NE(loaded.find("libc.so"), std::string::npos) << "no trace of the loader";
        EXPECT_EQ(loaded.find("libQt"), std::string::npos) << loaded;
    }
    // The arrangement measured its boxes all the same.
    ZdmRun run;
    // Reversing without --keep-grid arranges the diagram, and for that the boxes are measured with
    // the font libraries. Finding HarfBuzz here shows that the reverse row above did the full
    // work, and that a library opened during the run appears in the report.
    EXPECT_NE(librariesLoadedBy(cases[6].args, &run).find("libharfbuzz"), std::string::npos);
#ifdef ZDM_WITH_RENDER
    // The counterpart to the loop: the one command that draws must show Qt in the same kind of
    // report. If it didn't, the missing Qt in the other rows would prove nothing. It is tested
    // just in builds that have the render command.
    const std::string drawn =
        librariesLoadedBy({"render", shop(), "-o", folder.path("shop.png")}, &run);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(drawn.find("libQt6Gui"), std::string::npos);
#endif
}

TEST(ZdmUsage, WrongUsageIsStatusTwoWithOneLine) {
    // None of the model files named here is created, so the rows also show that arguments are
    // checked before a file is opened: a missing file would give status 1. In the multidim rows,
    // "day" collides with "DAY", so case doesn't make a table name different, and "Fact" is
    // refused although the options give it once. Each text is the complete line, with its closing
    // hint at the command's help.
    const struct {
        std::vector<std::string> args;
        const char* line;
    } cases[] = {
        {{}, "zdm: a command is missing (see 'zdm --help')"},
        {{"draw"}, "zdm: unknown command 'draw' (see 'zdm --help')"},
        {{"help", "draw"}, "zdm help: unknown command 'draw' (see 'zdm --help')"},
        {{"stats"}, "zdm stats: the model file is missing (see 'zdm help stats')"},
        {{"stats", "a.zer", "b.zer"},
         "zdm stats: unexpected argument 'b.zer' (see 'zdm help stats')"},
        {{"sql", "a.zer"}, "zdm sql: the output file is missing (-o FILE) (see 'zdm help sql')"},
        {{"sql", "a.zer", "-o"}, "zdm sql: -o needs a value (see 'zdm help sql')"},
        {{"sql", "a.zer", "-x", "y"}, "zdm sql: unknown option '-x' (see 'zdm help sql')"},
        {{"sql", "a.zer", "-o", "a", "-o", "b"}, "zdm sql: -o is given twice (see 'zdm help sql')"},
        {{"multidim", "-o", "m.zer"},
         "zdm multidim: at least one --dimension is needed (see 'zdm help multidim')"},
        {{"multidim", "-o", "m.zer", "--dimension", "Time"},
         "zdm multidim: --dimension 'Time' is not NAME=TABLE[,TABLE...] (see 'zdm help multidim')"},
        {{"multidim", "-o", "m.zer", "--dimension", "Time=DAY,,MONTH"},
         "zdm multidim: --dimension 'Time=DAY,,MONTH' has an empty table name (see 'zdm help "
         "multidim')"},
        {{"multidim", "-o", "m.zer", "--dimension", "Time=DAY", "--dimension", "Shop=day"},
         "zdm multidim: day: Duplicate physical name of table: table with the same name exists. "
         "(see 'zdm help multidim')"},
        {{"multidim", "-o", "m.zer", "--dimension", "Time=DAY,Fact"},
         "zdm multidim: Fact: Duplicate physical name of table: table with the same name exists. "
         "(see 'zdm help multidim')"},
        {{"multidim", "-o", "m.zer", "--dimension", "Time=2DAY"},
         "zdm multidim: 2DAY: Incorrect physical name of table: name can contain only "
         "characters A-Z, 0-9 and _ (see 'zdm help multidim')"},
        {{"multidim", "-o", "m.zer", "--dimension=Time=DAY", "--server", "3"},
         "zdm multidim: unknown server code '3' (one of 1, 2, 4, 8, 256, 512, 1024, 2048, "
         "524288) (see 'zdm help multidim')"},
    };
    // The text of the line doubles as the trace, so a failure inside the shared helper names the
    // row it came from.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        expectOneLine(runZdm(c.args), 2, c.line);
    }
}

TEST(ZdmStats, FiveFiguresOfTheStatistics) {
    const ZdmRun run = runZdm({"stats", example()});
    EXPECT_EQ(run.status, 0);
    // The whole output is compared, which fixes the wording and order of the five lines as well as
    // the figures. The numbers are written out here, while the test on the sample model takes them
    // from the library.
    EXPECT_EQ(run.out, "Number of attributes in repository: 1\n"
                       "Number of used attributes: 1\n"
                       "Number of tables: 1\n"
                       "Number of relationships: 0\n"
                       "Number of indexes: 1\n");
    EXPECT_EQ(run.err, "");
}

// zdm retarget: the model on the new server, every change of type printed, the source kept.
TEST(ZdmRetarget, MovesTheModelAndListsTheChanges) {
    TempFolder folder;
    const std::string out = folder.path("shop_pg.zer");
    // 512 is the code of PostgreSQL, as the check on the written stamp shows. The sample model is
    // a Microsoft SQL Server one, so its DECIMAL and DATETIME columns need other types.
    const ZdmRun run = runZdm({"retarget", shop(), "--server", "512", "-o", out});
    EXPECT_EQ(run.status, 0) << run.err;
    // One line for each change: the old type, the new type and the attribute that has it. Length
    // and precision are carried over, as in DECIMAL (10,2) becoming NUMERIC (10,2).
    EXPECT_EQ(run.out, "DECIMAL (10,2) -> NUMERIC (10,2): UNIT_PRICE\n"
                       "DATETIME -> TIMESTAMP: ORDER_DATE\n"
                       "DECIMAL (8,2) -> NUMERIC (8,2): QUANTITY\n");
    Model moved;
    load(moved, out);
    EXPECT_EQ(moved.stamp.db_server, DB_POSTGRESQL);
    // Back on the model's own server nothing needs to change.
    const ZdmRun again = runZdm({"retarget", out, "--server", "512", "-o", folder.path("x.zer")});
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(again.out, "");
    // Here --server is required and has no default, so leaving it out is a usage error with status
    // 2 and not a failure with status 1.
    expectOneLine(runZdm({"retarget", shop(), "-o", folder.path("y.zer")}), 2,
                  "zdm retarget: --server names the server to move the model to (see 'zdm help "
                  "retarget')");
}

TEST(ZdmStats, SampleModelFiguresMatchTheLibrary) {
    Model model;
    load(model, shop());
    const ZdmRun run = runZdm({"stats", shop()});
    EXPECT_EQ(run.status, 0);
    // The figures are counted from the model, so the sample may gain tables without an edit here.
    // Indexes are counted by countIndexesWithColumns, which the program's last line has to agree
    // with.
    EXPECT_EQ(run.out,
              "Number of attributes in repository: " + std::to_string(model.attributeCount()) +
                  "\nNumber of used attributes: " + std::to_string(model.countUsedAttributes()) +
                  "\nNumber of tables: " + std::to_string(model.entityCount()) +
                  "\nNumber of relationships: " + std::to_string(model.relationshipCount()) +
                  "\nNumber of indexes: " + std::to_string(model.countIndexesWithColumns()) + "\n");
}

TEST(ZdmFailure, UnreadableModelsAreStatusOneWithTheReadersMessage) {
    TempFolder folder;
    const std::string damaged = folder.path("damaged.zer");
    writeFile(damaged, readFile(example()).substr(0, 1100));
    const std::string later = folder.path("later.zer");
    std::string bytes = readFile(example());
    // Overwrites the version in the file's first line. Four bytes replace four, so everything
    // behind them keeps its place and the version is the one thing the reader can object to.
    bytes.replace(4, 4, "3.00");
    writeFile(later, bytes);
    expectOneLine(runZdm({"stats", folder.path("missing.zer")}), 1,
                  "zdm: " + folder.path("missing.zer") +
                      ": Cannot open ZER file: No such file or directory.");
    expectOneLine(runZdm({"sql", damaged, "-o", folder.path("x.sql")}), 1,
                  "zdm: " + damaged +
                      ": Cannot open ZER file: the file is damaged at line 5: stamp: the line "
                      "ends before its version.");
    expectOneLine(runZdm({"resave", later, "-o", folder.path("x.zer")}), 1,
                  "zdm: " + later +
                      ": Cannot open ZER file: file has been created by later version of Zorvu "
                      "Data Modeller.");
    // A model that can't be read must stop the command before it creates its output, so neither
    // failed run may leave a file behind.
    EXPECT_FALSE(std::filesystem::exists(folder.path("x.sql")));
    EXPECT_FALSE(std::filesystem::exists(folder.path("x.zer")));
}

TEST(ZdmFailure, WriteErrorsAreStatusOne) {
    // On Linux /dev/full can be opened, but writing to it fails with "No space left on device".
    // This reaches the error of the write itself, which a path that can't be opened would not.
    expectOneLine(runZdm({"resave", example(), "-o", "/dev/full"}), 1,
                  "zdm: /dev/full: Cannot save ZER file: No space left on device.");
    const ZdmRun sql = runZdm({"sql", example(), "-o", "/dev/full"});
    EXPECT_EQ(sql.status, 1);
    // Just the beginning is fixed, up to the library's own sentence. What follows it is left open,
    // and the count of newlines below still holds the message to a single line.
    EXPECT_EQ(sql.err.rfind("zdm: /dev/full: Error saving SQL script.", 0), 0u) << sql.err;
    EXPECT_EQ(std::count(sql.err.begin(), sql.err.end(), '\n'), 1);
    // Here the folder doesn't exist, so the file can't even be created. The command must report it
    // in the same way as a failed write, with status 1 and one line.
    const ZdmRun txt = runZdm({"txt", example(), "-o", "/no/such/folder/x.txt"});
    EXPECT_EQ(txt.status, 1);
    EXPECT_EQ(txt.err.rfind("zdm: /no/such/folder/x.txt: Error saving TXT file.", 0), 0u);
    EXPECT_EQ(std::count(txt.err.begin(), txt.err.end(), '\n'), 1);
}

TEST(ZdmFailure, EmptyModelHasNoTablesToWrite) {
    TempFolder folder;
    Model empty;
    // An empty model can be saved and read back, so the three refusals below come from the
    // commands and not from the reader. The arguments are right and the model is what stops them,
    // hence status 1 and not 2.
    ASSERT_TRUE(saveModel(empty, folder.path("empty.zer"), nullptr));
    expectOneLine(runZdm({"sql", folder.path("empty.zer"), "-o", folder.path("x.sql")}), 1,
                  "zdm: " + folder.path("empty.zer") + ": There are no tables in the model.");
    expectOneLine(runZdm({"html", folder.path("empty.zer"), "-o", folder.path("r/x.htm")}), 1,
                  "zdm: " + folder.path("empty.zer") + ": There are no tables in the model.");
    // The text export asks for attributes where the script and the report ask for tables, so its
    // sentence is a different one for the same empty model.
    expectOneLine(runZdm({"txt", folder.path("empty.zer"), "-o", folder.path("x.txt")}), 1,
                  "zdm: " + folder.path("empty.zer") + ": There are no attributes in the model.");
}

TEST(ZdmOutputs, SqlAndTextEqualTheLibrarysFiles) {
    TempFolder folder;
    Model model;
    load(model, shop());
    // The library's files are made first and must succeed: without them there is nothing to
    // compare the program's output with.
    ASSERT_TRUE(writeSqlScript(model, folder.path("library.sql"), nullptr));
    ASSERT_TRUE(writeTextExport(model, folder.path("library.txt"), nullptr));
    const ZdmRun sql = runZdm({"sql", shop(), "-o", folder.path("zdm.sql")});
    EXPECT_EQ(sql.status, 0) << sql.err;
    // The long form --output=FILE is used here and -o in the run before it, so both spellings are
    // covered.
    const ZdmRun txt = runZdm({"txt", shop(), "--output=" + folder.path("zdm.txt")});
    EXPECT_EQ(txt.status, 0) << txt.err;
    // Joining the four texts checks them at once: if any of them held a single character, the sum
    // would not be empty. A successful export prints nothing.
    EXPECT_EQ(sql.out + sql.err + txt.out + txt.err, "");
    EXPECT_EQ(readFile(folder.path("zdm.sql")), readFile(folder.path("library.sql")));
    EXPECT_EQ(readFile(folder.path("zdm.txt")), readFile(folder.path("library.txt")));
    // Two empty files would be equal too, so this makes sure that a script was written at all.
    EXPECT_NE(readFile(folder.path("zdm.sql")).find("CREATE TABLE"), std::string::npos);
}

TEST(ZdmOutputs, HtmlReportEqualsTheLibrarysPages) {
    TempFolder folder;
    Model model;
    load(model, shop());
    // The library is given a folder that exists. The program's folder "zdm" is not made here, so
    // the command has to create it for its report.
    std::filesystem::create_directory(folder.path("library"));
    // The library takes the model's path as an argument of its own. It gets the absolute path,
    // whatever form the source directory was configured in.
    ASSERT_TRUE(writeHtmlReport(model, folder.path("library/shop.htm"), ZDM_BUILD_DATA_DIR,
                                std::filesystem::absolute(shop()).string(), nullptr));
    const ZdmRun run = runZdm({"html", shop(), "-o", folder.path("zdm/shop.htm")});
    EXPECT_EQ(run.status, 0) << run.err;
    int pages = 0;
    // The names come from the library's folder, so a page the program failed to write shows up as
    // a difference under its own name.
    for (const auto& entry : std::filesystem::directory_iterator(folder.path("library"))) {
        const std::string name = entry.path().filename().string();
        EXPECT_EQ(readFile(folder.path("zdm/" + name)), readFile(entry.path().string())) << name;
        ++pages;
    }
    // Keeps the loop from passing on an empty folder. The sample has five tables, so at least 4 +
    // 5 = 9 files must have been compared.
    EXPECT_GE(pages, 4 + model.entityCount());
    EXPECT_TRUE(std::filesystem::exists(folder.path("zdm/key29x15.gif")));
}

TEST(ZdmOutputs, ResaveEqualsTheLibrarysFile) {
    TempFolder folder;
    // The program runs before the expected bytes are made, because their dates are taken from the
    // file it writes. In the other order there would be no dates to copy.
    const ZdmRun run = runZdm({"resave", shop(), "-o", folder.path("again.zer")});
    EXPECT_EQ(run.status, 0) << run.err;
    Model model;
    load(model, shop());
    takeDatesOf(folder.path("again.zer"), model);
    EXPECT_EQ(readFile(folder.path("again.zer")), modelFileBytes(model));
}

TEST(ZdmOutputs, ResaveOverAModelKeepsItsBackup) {
    TempFolder folder;
    const std::string previous = readFile(example());
    // The small example takes the place of an older model at the output path. It differs from the
    // sample, so the backup and the new file can't be mistaken for each other.
    writeFile(folder.path("shop.zer"), previous);
    const ZdmRun run = runZdm({"resave", shop(), "-o", folder.path("shop.zer")});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(readFile(folder.path("shop.bak")), previous);
    Model model;
    load(model, folder.path("shop.zer"));
    // Five tables are the sample's; the example that stood here before has one. So the path now
    // holds the new model.
    EXPECT_EQ(model.entityCount(), 5);
}

TEST(ZdmOutputs, MultidimEqualsTheLibrarysModelOnTheDefaultEngine) {
    TempFolder folder;
    // No --server is given in the first run, so the server has to come from DefaultEngine in this
    // profile.
    writeFile(folder.path("zorvudm.ini"), "[ZORVUDM_ini]\r\nDefaultEngine=4\r\n");
    const std::vector<MultidimDimension> dimensions = {{"Time", {"DAY", "MONTH", "YEAR"}},
                                                       {"Shop", {"SHOP", "REGION"}}};
    const ZdmRun run = runZdm({"multidim", "-o", folder.path("star.zer"), "--dimension",
                               "Time=DAY,MONTH,YEAR", "--dimension", "Shop=SHOP,REGION"},
                              folder.path("zorvudm.ini"));
    EXPECT_EQ(run.status, 0) << run.err;
    Model model;
    // The expected model is given Oracle's code, which is the 4 of the profile. Had the program
    // ignored the setting, the two files would differ.
    model.stamp.db_server = DB_ORACLE;
    generateMultidimModel(model, dimensions);
    takeDatesOf(folder.path("star.zer"), model);
    EXPECT_EQ(readFile(folder.path("star.zer")), modelFileBytes(model));
    // The server code is a field of six characters at offset 15 of the file, padded with blanks on
    // the right: "4" and five blanks. Reading it from the bytes checks the file without going
    // through the reader.
    EXPECT_EQ(readFile(folder.path("star.zer")).substr(15, 6), "4     ");

    // The profile still says 4 and the option says 8. Finding 8 in the file shows that --server
    // goes before DefaultEngine.
    const ZdmRun sybase = runZdm(
        {"multidim", "-o", folder.path("sybase.zer"), "--server", "8", "--dimension", "Time=DAY"},
        folder.path("zorvudm.ini"));
    EXPECT_EQ(sybase.status, 0) << sybase.err;
    EXPECT_EQ(readFile(folder.path("sybase.zer")).substr(15, 6), "8     ");
}

TEST(ZdmReverse, ScriptBecomesTheLibrarysModelWithASummary) {
    TempFolder folder;
    const std::string script = folder.path("shop.sql");
    // The last statement drops a table the script never makes, and is the one left for the log.
    // The keys, the reference and the index all come in statements of their own after the tables.
    writeFile(script, "CREATE TABLE CUSTOMER (ID INTEGER NOT NULL, NAME VARCHAR(40));\n"
                      "ALTER TABLE CUSTOMER ADD PRIMARY KEY (ID);\n"
                      "CREATE TABLE ORDERS (ORDER_NO INTEGER NOT NULL, ID INTEGER NOT NULL);\n"
                      "ALTER TABLE ORDERS ADD PRIMARY KEY (ORDER_NO);\n"
                      "ALTER TABLE ORDERS ADD FOREIGN KEY FK_ORDERS (ID) REFERENCES CUSTOMER;\n"
                      "CREATE INDEX IX_NAME ON CUSTOMER (NAME);\n"
                      "DROP TABLE NOTHING;\n");
    const ZdmRun run = runZdm({"reverse", script, "-o", folder.path("shop.zer"), "--server", "4"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::string log = folder.path("zdmreeng.err");
    // The four columns make 3 attributes, because ID in ORDERS refers to CUSTOMER and shares its
    // attribute. The 3 indexes are the two primary keys and IX_NAME. The log lies in the same
    // folder as the output, under a fixed name.
    EXPECT_EQ(run.out, "2 tables, 3 attributes, 1 relationships, 3 indexes; 1 statements in the "
                       "log (" +
                           log + ")\n");

    Model model;
    load(model, folder.path("shop.zer"));
    EXPECT_EQ(model.stamp.db_server, DB_ORACLE);
    ASSERT_EQ(model.entityCount(), 2);
    ASSERT_EQ(model.relationshipCount(), 1);
    // The child of a relationship is the table that holds the foreign key, so the id must lead to
    // ORDERS. The pointer is asserted before it is used, since an id without a table would give
    // null.
    const Entity* orders = model.findEntity(model.relationshipAt(0)->child_id);
    ASSERT_NE(orders, nullptr);
    EXPECT_EQ(orders->physical_name, "ORDERS");
    EXPECT_EQ(model.foreignKeyList(orders, model.relationshipAt(0)), "ID");
}

TEST(ZdmReverse, TheDiagramIsArrangedUnlessTheGridIsKept) {
    TempFolder folder;
    const std::string script = folder.path("shop.sql");
    writeFile(script, "CREATE TABLE CUSTOMER (ID INTEGER NOT NULL, PRIMARY KEY (ID));\n"
                      "CREATE TABLE ORDERS (NO INTEGER NOT NULL, ID INTEGER, PRIMARY KEY (NO),\n"
                      "  FOREIGN KEY (ID) REFERENCES CUSTOMER);\n"
                      "CREATE TABLE ITEM (NO INTEGER NOT NULL, LINE INTEGER NOT NULL,\n"
                      "  PRIMARY KEY (NO, LINE), FOREIGN KEY (NO) REFERENCES ORDERS);\n");
    struct Place {
        int x, y;
        // Lets whole vectors of places be compared with == and != below.
        bool operator==(const Place&) const = default;
    };
    // One run and its diagram: the position of each table in the model's order, then that of the
    // stamp as the last element. The runs all write the same out.zer, so the positions are read
    // before the next run replaces it.
    const auto places = [&](const std::vector<std::string>& extra, const std::string& config) {
        std::vector<std::string> args = {"reverse", script, "-o", folder.path("out.zer")};
        args.insert(args.end(), extra.begin(), extra.end());
        const ZdmRun run = runZdm(args, config);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        Model model;
        load(model, folder.path("out.zer"));
        std::vector<Place> result;
        for (int i = 0; i < model.entityCount(); ++i)
            result.push_back({model.entityAt(i)->x, model.entityAt(i)->y});
        result.push_back({model.stamp.x, model.stamp.y});
        return result;
    };
    // none.ini is never written, so these runs have no settings of their own and show the
    // defaults.
    const std::vector<Place> arranged = places({}, folder.path("none.ini"));
    const std::vector<Place> grid = places({"--keep-grid"}, folder.path("none.ini"));
    writeFile(folder.path("keep.ini"), "[ZORVUDM_ini]\nArrangeAfterReverse=0\n");
    // The profile setting must have the very effect of --keep-grid, and the stamp's position is
    // part of the comparison.
    EXPECT_EQ(places({}, folder.path("keep.ini")), grid);
    // Under --strict the option --keep-grid makes no difference, in contrast to the default
    // grammar, where the two results must differ.
    EXPECT_EQ(places({"--strict"}, folder.path("none.ini")),
              places({"--strict", "--keep-grid"}, folder.path("none.ini")));
    // Three tables and the stamp. It is asserted because the lines below index into the vector: 0
    // is CUSTOMER, 1 ORDERS, 2 ITEM and 3 the stamp.
    ASSERT_EQ(arranged.size(), 4u);
    EXPECT_NE(arranged, grid);
    // Parents above their children, the stamp at the top left.
    EXPECT_LT(arranged[0].y, arranged[1].y);
    EXPECT_LT(arranged[1].y, arranged[2].y);
    // The extra parentheses are needed: the preprocessor would otherwise take the comma between
    // the braces for one between macro arguments.
    EXPECT_EQ(arranged[3], (Place{10, 10}));
}

// A machine without any font of its own: the shipped faces measure and draw the boxes, and
// the arrangement and the picture are those of a machine with its fonts.
TEST(ZdmReverse, WithoutSystemFontsTheShippedFacesArrangeAlike) {
    TempFolder folder;
    const std::string script = folder.path("shop.sql");
    writeFile(script, "CREATE TABLE CUSTOMER (ID INTEGER NOT NULL, PRIMARY KEY (ID));\n"
                      "CREATE TABLE ORDERS (NO INTEGER NOT NULL, ID INTEGER, PRIMARY KEY (NO),\n"
                      "  FOREIGN KEY (ID) REFERENCES CUSTOMER);\n");
    // This configuration names a cache folder and no font folder, so Fontconfig finds no font of
    // the machine. The cache lies in the temporary folder and leaves the user's own alone.
    writeFile(folder.path("fonts.conf"), "<?xml version=\"1.0\"?>\n<fontconfig><cachedir>" +
                                             folder.path("cache") + "</cachedir></fontconfig>\n");
    const ZdmRun bare =
        runZdm({"reverse", script, "-o", folder.path("bare.zer")}, "/nonexistent/zdm.ini",
               {"FONTCONFIG_FILE=" + folder.path("fonts.conf")});
    EXPECT_EQ(bare.status, 0);
    // A complaint about missing fonts would land on standard error, so it must stay empty here as
    // in a usual run.
    EXPECT_EQ(bare.err, "");
    const ZdmRun usual = runZdm({"reverse", script, "-o", folder.path("usual.zer")});
    EXPECT_EQ(usual.status, 0) << usual.err;
    // The reference for "not arranged". Without it, two runs that both left the boxes on the grid
    // would agree and pass.
    const ZdmRun grid = runZdm({"reverse", script, "-o", folder.path("grid.zer"), "--keep-grid"});
    Model measured, arranged, gridded;
    load(measured, folder.path("bare.zer"));
    load(arranged, folder.path("usual.zer"));
    load(gridded, folder.path("grid.zer"));
    ASSERT_EQ(measured.entityCount(), 2);
    bool moved = false;
    for (int i = 0; i < measured.entityCount(); ++i) {
        EXPECT_EQ(measured.entityAt(i)->x, arranged.entityAt(i)->x);
        EXPECT_EQ(measured.entityAt(i)->y, arranged.entityAt(i)->y);
        // One box off the grid in either direction is enough, since an arrangement may leave some
        // box where it was.
        moved = moved || measured.entityAt(i)->x != gridded.entityAt(i)->x ||
                measured.entityAt(i)->y != gridded.entityAt(i)->y;
    }
    EXPECT_TRUE(moved);
#ifdef ZDM_WITH_RENDER
    // The modeller's drawing too: the same picture with the machine's fonts and without.
    const ZdmRun drawn = runZdm({"render", shop(), "-o", folder.path("usual.png")});
    const ZdmRun bareDrawn =
        runZdm({"render", shop(), "-o", folder.path("bare.png")}, "/nonexistent/zdm.ini",
               {"FONTCONFIG_FILE=" + folder.path("fonts.conf")});
    EXPECT_EQ(drawn.status, 0) << drawn.err;
    EXPECT_EQ(bareDrawn.status, 0) << bareDrawn.err;
    // The pictures are compared byte by byte, so a single glyph taken from a font of the machine
    // would show.
    EXPECT_EQ(readFile(folder.path("bare.png")), readFile(folder.path("usual.png")));
#endif
}

TEST(ZdmReverse, AScriptTheModelCannotHoldIsWrittenWithStatusThree) {
    TempFolder folder;
    const std::string script = folder.path("big.sql");
    std::string sql;
    // The names run from T10000 to T11002. Starting at 10000 gives them all the same length, and
    // the number minus 10000 is the table's place in the script.
    for (int t = 0; t < 1003; ++t)
        sql += "CREATE TABLE T" + std::to_string(10000 + t) +
               " (ID INTEGER NOT NULL, PRIMARY KEY (ID));\n";
    writeFile(script, sql);
    const ZdmRun run = runZdm({"reverse", script, "-o", folder.path("big.zer")});
    // Status 3 stands between success and failure: the model was written, but not everything in
    // the script fitted. The model is loaded below to show that it can be used.
    EXPECT_EQ(run.status, 3);
    // Of 1003 tables the first 1000 are kept, up to T10999. T11000, T11001 and T11002 are left
    // out, each with one column and one primary key index, hence 3 and 3.
    EXPECT_EQ(run.err, "zdm: The model is full (it holds at most 1000 tables): 3 tables were left "
                       "out, from T11000 on, with 3 columns, 3 indexes and 0 relationships.\n");
    // All the columns are called ID, yet they count as 1000 attributes: no foreign key connects
    // the tables, so none of them is shared.
    EXPECT_EQ(run.out.rfind("1000 tables, 1000 attributes, 0 relationships, 1000 indexes; 1 "
                            "statements in the log",
                            0),
              0u)
        << run.out;
    EXPECT_NE(readFile(folder.path("zdmreeng.err")).find("MODEL FULL !!\r\nThe model is full"),
              std::string::npos);
    Model model;
    load(model, folder.path("big.zer"));
    EXPECT_EQ(model.entityCount(), 1000);
    EXPECT_EQ(model.entityAt(999)->physical_name, "T10999");
}

TEST(ZdmReverse, TheSummaryNamesTheColumnsLeftWithoutAType) {
    TempFolder folder;
    const std::string script = folder.path("untyped.sql");
    // In t, f has an unknown type and g is computed by a function, so both stay without one. The
    // plain column a and h, a sum with it, are not in the list.
    std::string sql = "create table t (a int, f frobnicator, g as (dbo.f(a)), h as (a + 1));\n"
                      "create table w (";
    // Twelve more columns of the unknown type. With the two from t they make 14, more than the
    // summary names.
    for (int c = 0; c < 12; ++c)
        sql += std::string(c ? ", " : "") + "c" + std::to_string(c) + " frobnicator";
    writeFile(script, sql + ");\n");
    const ZdmRun run = runZdm({"reverse", script, "-o", folder.path("untyped.zer"), "--keep-grid"});
    EXPECT_EQ(run.status, 0);
    // The summary names ten columns, t.f, t.g and w.c0 to w.c7, and ends in dots. The log, checked
    // next, names all 14.
    EXPECT_NE(run.out.find("; 14 columns have no type: t.f, t.g, w.c0, w.c1, w.c2, w.c3, w.c4, "
                           "w.c5, w.c6, w.c7, ...\n"),
              std::string::npos)
        << run.out;
    EXPECT_NE(readFile(folder.path("zdmreeng.err"))
                  .find("14 columns have no type: t.f, t.g, w.c0, w.c1, w.c2, w.c3, w.c4, w.c5, "
                        "w.c6, w.c7, w.c8, w.c9, w.c10, w.c11\r\n"),
              std::string::npos);
    // The strict grammar's results stay as they were.
    const ZdmRun strict = runZdm({"reverse", script, "-o", folder.path("strict.zer"), "--strict"});
    EXPECT_EQ(strict.out.find("have no type"), std::string::npos) << strict.out;
}

TEST(ZdmReverse, TheSummaryCountsTheNarrowedColumns) {
    TempFolder folder;
    const std::string script = folder.path("narrowed.sql");
    // For server 4, Oracle, the two timestamps and the clob are narrowed and the int is not, which
    // makes 3.
    writeFile(script, "create table t (a timestamp, b timestamp, c clob, d int);\n");
    const ZdmRun run =
        runZdm({"reverse", script, "-o", folder.path("n.zer"), "--server", "4", "--keep-grid"});
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("; 3 columns narrowed for the server (see the log)\n"),
              std::string::npos)
        << run.out;
}

TEST(ZdmReverse, ATableLargerThanAnEntityHoldsIsWrittenWithStatusThree) {
    TempFolder folder;
    const std::string script = folder.path("wide.sql");
    std::string sql = "CREATE TABLE WIDE (ID INTEGER NOT NULL";
    // ID and C1000 to C1199 make 201 columns, one more than a table can hold. The last one, C1199,
    // has to go, and the key on ID is not touched.
    for (int c = 0; c < 200; ++c)
        sql += ", C" + std::to_string(1000 + c) + " INTEGER";
    sql += ", PRIMARY KEY (ID));\n";
    writeFile(script, sql);
    const ZdmRun run = runZdm({"reverse", script, "-o", folder.path("wide.zer")});
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.err, "zdm: 1 tables are larger than the model holds (at most 200 columns in a "
                       "table, 10 columns in an index, 5 references on a column): 1 columns, 0 "
                       "indexes and 0 relationships of theirs were left out.\n");
    // The log is compared whole, so the one column left out is its only entry.
    EXPECT_EQ(readFile(folder.path("zdmreeng.err")),
              "\r\n\r\nLEFT OUT !!\r\nTABLE: WIDE has 201 columns, a table can hold at most "
              "200; these columns are left out: C1199\r\n");
    Model model;
    load(model, folder.path("wide.zer"));
    ASSERT_EQ(model.entityCount(), 1);
    EXPECT_EQ(model.entityAt(0)->attribute_count(), 200);
}

TEST(ZdmReverse, StrictGrammarByOptionOrSetting) {
    // A key on a column is read by default; the strict grammar, asked for by --strict or by
    // the profile, logs it as an error and keeps no table.
    TempFolder folder;
    const std::string script = folder.path("t.sql");
    writeFile(script, "create table t (id int primary key, b int);\n");
    const std::string out = folder.path("t.zer");
    ZdmRun run = runZdm({"reverse", script, "-o", out});
    ASSERT_EQ(run.status, 0) << run.err;
    // The first nine characters are just "1 tables,", so the counts behind them can change without
    // touching this test.
    EXPECT_EQ(run.out.substr(0, 9), "1 tables,");
    run = runZdm({"reverse", script, "-o", out, "--strict"});
    // A statement the strict grammar can't read goes to the log and doesn't change the exit
    // status: the run succeeds with a model of 0 tables.
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.substr(0, 9), "0 tables,");
    // The log repeats the statement with ## at the place where reading stopped, here after the
    // type and before "primary key".
    EXPECT_NE(readFile(folder.path("zdmreeng.err")).find("CREATE TABLE t (id int ##  primary key"),
              std::string::npos);
    writeFile(folder.path("zorvudm.ini"), "[ZORVUDM_ini]\r\nStrictScriptGrammar=1\r\n");
    // The same command without --strict: the setting in the profile alone must lead to the same 0
    // tables.
    run = runZdm({"reverse", script, "-o", out}, folder.path("zorvudm.ini"));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.substr(0, 9), "0 tables,");
    expectOneLine(runZdm({"reverse", "--odbc", "dsn", "-o", out, "--strict"}), 2,
                  "zdm reverse: --strict goes with a script, not with --odbc (see 'zdm help "
                  "reverse')");
}

TEST(ZdmReverse, ScriptErrorsAreOneLine) {
    TempFolder folder;
    const std::string out = folder.path("x.zer");
    expectOneLine(runZdm({"reverse", folder.path("missing.sql"), "-o", out}), 1,
                  "zdm: " + folder.path("missing.sql") +
                      ": cannot open the script: No such file or directory");
    // The empty name gives the folder itself. A directory must be reported as a script that can't
    // be opened, and not be read as an empty one.
    expectOneLine(runZdm({"reverse", folder.path(""), "-o", out}), 1,
                  "zdm: " + folder.path("") + ": cannot open the script: Is a directory");
    // The script exists, so the complaint that follows can't be about a missing file and must come
    // from the mix of options.
    writeFile(folder.path("a.sql"), "");
    expectOneLine(runZdm({"reverse", folder.path("a.sql"), "--user", "u", "-o", out}), 2,
                  "zdm reverse: --user goes with --odbc, not with a script (see 'zdm help "
                  "reverse')");
    // The three runs share this output path, and none of them may have created it.
    EXPECT_FALSE(std::filesystem::exists(out));
}
