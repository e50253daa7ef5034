#include "engine/core/json_text.h"

#include <vector>

#include "engine/core/text_position.h"

namespace engine {

namespace {

using Json = nlohmann::json;

// Builds the value as the library's own parser does, and keeps the path of the value being read
// (for messages) and the depth.
class CheckedBuilder {
public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    CheckedBuilder(Json& out, const std::string& text, JsonTextError* error) : dom_(out, false), text_(text), error_(error) {}

    bool null() { return Value() && dom_.null(); }
    bool boolean(bool v) { return Value() && dom_.boolean(v); }
    bool number_integer(number_integer_t v) { return Value() && dom_.number_integer(v); }
    bool number_unsigned(number_unsigned_t v) { return Value() && dom_.number_unsigned(v); }
    bool number_float(number_float_t v, const string_t& s) { return Value() && dom_.number_float(v, s); }
    bool string(string_t& v) { return Value() && dom_.string(v); }
    bool binary(binary_t& v) { return Value() && dom_.binary(v); }
    bool start_object(std::size_t n) { return Open(false) && dom_.start_object(n); }
    bool key(string_t& k) {
        frames_.back().key = k;
        return dom_.key(k);
    }
    bool end_object() {
        frames_.pop_back();
        return dom_.end_object();
    }
    bool start_array(std::size_t n) { return Open(true) && dom_.start_array(n); }
    bool end_array() {
        frames_.pop_back();
        return dom_.end_array();
    }
    bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& ex) {
        if (ex.id == 406) {  // out_of_range: a number that overflows a double
            // The place of the number's first character (`position` is just past its last).
            Fail(NextPath(), "the number " + token + " is out of range", position >= token.size() ? position - token.size() + 1 : 1);
            return false;
        }
        // The syntax errors keep the library's words, from "syntax error" on.
        std::string what = ex.what();
        if (auto p = what.find("syntax error"); p != std::string::npos) what = what.substr(p);
        int line = 1, col = 1;
        LineAndColumn(text_, position > 0 ? position - 1 : 0, &line, &col);
        error_->path = "$";
        error_->message = "not valid JSON at line " + std::to_string(line) + ", column " + std::to_string(col) + ": " + what;
        return false;
    }

private:
    struct Frame {
        bool array;
        long long index = -1;
        std::string key;
    };

    // Every value of a list moves the list's index on.
    bool Value() {
        if (!frames_.empty() && frames_.back().array) ++frames_.back().index;
        return true;
    }
    bool Open(bool array) {
        if (frames_.size() >= kMaxJsonDepth) {
            // The library gives no place for this stop; the path says where it is.
            error_->path = NextPath();
            error_->message = "lists and objects nest deeper than " + std::to_string(kMaxJsonDepth) + " levels";
            return false;
        }
        Value();
        frames_.push_back(Frame{array, -1, {}});
        return true;
    }
    std::string Path(bool next) const {
        std::string p = "$";
        for (size_t i = 0; i < frames_.size(); ++i) {
            const Frame& f = frames_[i];
            if (f.array) {
                p += "[" + std::to_string(f.index + (next && i + 1 == frames_.size() ? 1 : 0)) + "]";
            } else {
                p += "." + f.key;
            }
        }
        return p;
    }
    // The path of the value about to be read.
    std::string NextPath() const { return Path(true); }
    void Fail(const std::string& path, const std::string& message, size_t position) {
        int line = 1, col = 1;
        LineAndColumn(text_, position > 0 ? position - 1 : 0, &line, &col);
        error_->path = path;
        error_->message = message + " (line " + std::to_string(line) + ", column " + std::to_string(col) + ")";
    }

    nlohmann::detail::json_sax_dom_parser<Json> dom_;
    const std::string& text_;
    JsonTextError* error_;
    std::vector<Frame> frames_;
};

}  // namespace

bool ParseJsonText(const std::string& text, Json* out, JsonTextError* error) {
    Json value;
    CheckedBuilder builder(value, text, error);
    if (!Json::sax_parse(text, &builder)) return false;
    *out = std::move(value);
    return true;
}

}  // namespace engine
