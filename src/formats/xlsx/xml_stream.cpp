/*
 * Drives expat over a part's bytes and passes each element start, element end and text run to an
 * XmlHandler, with prefixes cut from names. XmlStream owns the parser and lends it to the handler
 * while it lives, so a handler's fail() can stop the parse from inside a callback. feed() then
 * turns the handler's failure, or expat's own error, into a Status that names the part. parse_part
 * reads a part in pieces sized by next_piece_size() and ends with an empty final feed.
 */
#include "formats/xlsx/xml_stream.h"

#include <expat.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace tabulon::xlsx {
namespace {

void XMLCALL on_start(void* data, const XML_Char* name, const XML_Char** attributes) {
    static_cast<XmlHandler*>(data)->start(local_name(name), attributes);
}

void XMLCALL on_end(void* data, const XML_Char* name) {
    static_cast<XmlHandler*>(data)->end(local_name(name));
}

void XMLCALL on_text(void* data, const XML_Char* chars, int length) {
    static_cast<XmlHandler*>(data)->text(std::string_view(chars, size_t(length)));
}

// Any DOCTYPE ends the parse before its declarations are read.
void XMLCALL on_doctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
    static_cast<XmlHandler*>(data)->fail(Status::corrupt("a document type declaration"));
}

}  // namespace

// Only the first failure is kept. The parser is stopped only while an XmlStream is attached, since
// its destructor clears parser_.
void XmlHandler::fail(Status status) {
    if (!failure_.is_ok()) return;
    failure_ = std::move(status);
    if (parser_) XML_StopParser(parser_, XML_FALSE);
}

std::string_view local_name(const char* name) {
    // The last colon counts: "x:row" gives "row", and a name without a colon comes back whole.
    const char* colon = std::strrchr(name, ':');
    return colon ? std::string_view(colon + 1) : std::string_view(name);
}

const char* attribute(const char** attributes, std::string_view local) {
    for (size_t i = 0; attributes[i]; i += 2) {
        // This skips every attribute whose name begins with "xmlns", default and prefixed
        // declarations alike.
        if (std::strncmp(attributes[i], "xmlns", 5) == 0) continue;  // declarations, not data
        if (local_name(attributes[i]) == local) return attributes[i + 1];
    }
    return nullptr;
}

XmlStream::XmlStream(XmlHandler& handler, std::string what)
    : handler_(handler), what_(std::move(what)),
      parser_(XML_ParserCreate(nullptr)) {
    XML_SetUserData(parser_, &handler_);
    XML_SetElementHandler(parser_, on_start, on_end);
    XML_SetCharacterDataHandler(parser_, on_text);
    XML_SetStartDoctypeDeclHandler(parser_, on_doctype);
    handler_.parser_ = parser_;
}

XmlStream::~XmlStream() {
    handler_.parser_ = nullptr;
    XML_ParserFree(parser_);
}

Status XmlStream::feed(const char* data, size_t size, bool final) {
    if (!parser_) return Status::io_error("out of memory reading " + what_);
    const XML_Status result = XML_Parse(parser_, data, int(size), final ? 1 : 0);
    // This is checked before expat's result: a stopped parser reports an error of its own, while
    // the handler's status says why it stopped.
    if (!handler_.failure().is_ok()) {
        const Status& failure = handler_.failure();
        if (failure.code() == Status::Code::limit_exceeded)
            return Status::limit_exceeded(what_ + ": " + failure.message());
        return Status::corrupt(what_ + " is damaged: " + failure.message());
    }
    if (result != XML_STATUS_OK) {
        return Status::corrupt(
            what_ + " is not well-formed XML: " + XML_ErrorString(XML_GetErrorCode(parser_)) +
                " at line " + std::to_string(XML_GetCurrentLineNumber(parser_)),
            int64_t(XML_GetCurrentByteIndex(parser_)));
    }
    fed_ += size;
    // This is skipped on the final feed, when expat has seen the end of its input.
    if (!final && unparsed() > kMaxToken) {
        return Status::limit_exceeded(
            what_ + " holds an XML tag, comment or name longer than " +
            std::to_string(kMaxToken >> 20) + " MB, far beyond any workbook's; it is not read");
    }
    return Status::ok();
}

// Outside a callback expat reports the start of the input it holds back, unparsed.
uint64_t XmlStream::unparsed() const {
    const XML_Index at = XML_GetCurrentByteIndex(parser_);
    // Example: 5,000,000 bytes fed with the parser at byte 4,000,000 leaves 1,000,000 unparsed; an
    // index outside 0..fed_ counts as nothing held.
    return at < 0 || uint64_t(at) > fed_ ? 0 : fed_ - uint64_t(at);
}

// Near the bound the piece shrinks, so the feed that carries a token past it is the one refused.
size_t XmlStream::next_piece_size() const {
    const uint64_t held = unparsed();
    const uint64_t room = held < kMaxToken ? kMaxToken + 1 - held : 0;
    // Example: holding 3 MB leaves room for 1 MB + 1, so if the token is still open after that
    // piece, unparsed reaches kMaxToken + 1 and feed refuses it. Holding 10 KB asks for the 64 KB
    // minimum.
    return size_t(std::max<uint64_t>(kPiece, std::min(held, room)));
}

Status parse_part(const ZipPackage& package, const std::string& part, XmlHandler& handler) {
    std::unique_ptr<PartStream> stream;
    TABULON_RETURN_IF_ERROR(package.open_part(part, stream));
    XmlStream xml(handler, "part " + part + " of workbook " + package.name());
    std::vector<char> buffer;
    while (true) {
        buffer.resize(xml.next_piece_size());
        size_t got = 0;
        TABULON_RETURN_IF_ERROR(stream->read(buffer.data(), buffer.size(), got));
        // A read of zero bytes is the end of the part. It is fed as the final, empty piece so
        // expat checks that the document closed.
        TABULON_RETURN_IF_ERROR(xml.feed(buffer.data(), got, got == 0));
        if (got == 0) return Status::ok();
    }
}

}  // namespace tabulon::xlsx
