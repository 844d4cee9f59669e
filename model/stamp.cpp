// The title block (stamp) and the add-in texts of the SQL script.
#include "lookup.h"
#include "zdm/text.h"

#include <cctype>

namespace zdm {

namespace {

constexpr std::size_t STAMP_TEXT_LENGTH = 30;
constexpr std::size_t STAMP_DATE_LENGTH = 16;

std::string stampText(std::string_view text) {
    return trimmedRight(text.substr(0, std::min(text.size(), STAMP_TEXT_LENGTH)));
}

// The "DefaultEngine" value as a server code: the leading decimal number of at most nine
// characters (the value is read into a 10-character buffer). 0, a negative number, no number
// or a number that is not one of the selectable servers gives "SPECIAL - all data types".
std::int32_t serverFromProfile(std::string_view text) {
    text = text.substr(0, std::min<std::size_t>(text.size(), 9));
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
        value = value * 10 + (text[i] - '0');
    if (negative) value = -value;
    for (const ServerInfo& server : SERVERS)
        if (server.code == value) return server.code;
    return DB_SPECIAL;
}

} // namespace

void Model::resetStamp() {
    stamp.project.clear();
    stamp.version.clear();
    stamp.author.clear();
    stamp.company.clear();
    stamp.modified.clear();
    stamp.db_server =
        default_server_reader_ ? serverFromProfile(default_server_reader_()) : DB_SPECIAL;
    stamp.x = 10;
    stamp.y = 10;
    stamp.created = currentDateText();
}

void Model::touchModified() {
    stamp.modified = currentDateText();
}

void Model::setStampTexts(const Stamp& texts) {
    stamp.project = stampText(texts.project);
    stamp.version = stampText(texts.version);
    stamp.author = stampText(texts.author);
    stamp.company = stampText(texts.company);
    stamp.created = cut(texts.created, STAMP_DATE_LENGTH);
    stamp.modified = cut(texts.modified, STAMP_DATE_LENGTH);
    stamp.db_server = texts.db_server;
    stamp.x = texts.x;
    stamp.y = texts.y;
}

void Model::setProject(std::string_view text) {
    stamp.project = stampText(text);
}
void Model::setVersion(std::string_view text) {
    stamp.version = stampText(text);
}
void Model::setAuthor(std::string_view text) {
    stamp.author = stampText(text);
}
void Model::setCompany(std::string_view text) {
    stamp.company = stampText(text);
}

void Model::setStampPosition(std::int16_t x, std::int16_t y) {
    stamp.x = x;
    stamp.y = y;
}

void Model::clearAddInTexts() {
    add_in.begin_text.clear();
    add_in.end_text.clear();
}

void Model::setBeginText(std::string_view text) {
    add_in.begin_text = std::string(text);
}
void Model::setEndText(std::string_view text) {
    add_in.end_text = std::string(text);
}

} // namespace zdm
