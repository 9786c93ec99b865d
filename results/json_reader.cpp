/*
 * Turns JSON text into a tree of values by recursive descent. One position moves forward through
 * the text; each parsing method starts at the first character of its construct and leaves the
 * position just after it, and the callers skip the white space between constructs. The first
 * breach of the grammar ends the parse through a single refusing method, which derives line and
 * column from that position. The finished tree holds its own strings, so it does not depend on the
 * text it was read from.
 */
#include "results/json_reader.hpp"

#include "common/base/failure.hpp"
#include "common/base/quoted_text.hpp"
#include "common/table/number_parse.hpp"
#include "results/text_input.hpp"

namespace results {

const JsonValue* JsonValue::find(std::string_view key) const {
  // The loop runs on after a match so that the last of several equal names wins. The pointer leads
  // into this value's own members and is good only while they stay unchanged; a value that is not
  // an object has no members and gives null.
  const JsonValue* found = nullptr;
  for (const JsonMember& member : members)
    if (member.name == key) found = &member.value;
  return found;
}

namespace {

// Objects and arrays recurse through parse_value, so this limit also bounds the use of the stack.
// The outermost value has depth 0; a number inside 200 nested arrays would have depth 200 and is
// refused.
constexpr int deepest_nesting = 200;

class JsonParser {
 public:
  JsonParser(std::string_view text, const std::string& source) : text_(text), source_(source) {}

  JsonValue document() {
    // The mark is skipped only at the very start; its three bytes still count in the columns of
    // messages on the first line.
    if (text_.substr(0, 3) == "\xEF\xBB\xBF") at_ = 3;
    skip_space();
    JsonValue value = parse_value(0);
    skip_space();
    if (at_ < text_.size()) refuse("the end of the text after the value");
    return value;
  }

 private:
  JsonValue parse_value(int depth) {
    if (depth >= deepest_nesting) refuse("at most " + std::to_string(deepest_nesting) + " levels");
    if (at_ >= text_.size()) refuse("a value");
    JsonValue value;
    switch (text_[at_]) {
      case '{':
        value.kind = JsonValue::Kind::object;
        parse_object(value, depth);
        break;
      case '[':
        value.kind = JsonValue::Kind::array;
        parse_array(value, depth);
        break;
      case '"':
        value.kind = JsonValue::Kind::string;
        value.string = parse_string();
        break;
      case 't':
        expect_word("true");
        value.kind = JsonValue::Kind::boolean;
        value.boolean = true;
        break;
      case 'f':
        expect_word("false");
        value.kind = JsonValue::Kind::boolean;
        break;
      // The kind is already null by default, so only the word has to be read.
      case 'n':
        expect_word("null");
        break;
      // Any other character lands here, so parse_number also reports text that starts no value at
      // all.
      default:
        value.kind = JsonValue::Kind::number;
        value.number = parse_number();
    }
    return value;
  }

  void parse_object(JsonValue& object, int depth) {
    ++at_;
    skip_space();
    if (take('}')) return;
    // A comma leads back to the demand for a quoted name, so an object ending in ",}" is refused.
    for (;;) {
      skip_space();
      if (at_ >= text_.size() || text_[at_] != '"') refuse("a member name in double quotes");
      std::string name = parse_string();
      skip_space();
      if (!take(':')) refuse("':' after the member name");
      skip_space();
      object.members.push_back({std::move(name), parse_value(depth + 1)});
      skip_space();
      if (take('}')) return;
      if (!take(',')) refuse("',' or '}' in the object");
    }
  }

  void parse_array(JsonValue& array, int depth) {
    ++at_;
    skip_space();
    if (take(']')) return;
    for (;;) {
      skip_space();
      // After a comma a value must follow: in "[1,]" the closing bracket reaches parse_value and
      // is refused there.
      array.items.push_back(parse_value(depth + 1));
      skip_space();
      if (take(']')) return;
      if (!take(',')) refuse("',' or ']' in the array");
    }
  }

  std::string parse_string() {
    ++at_;  // the opening quote
    std::string text;
    for (;;) {
      if (at_ >= text_.size()) refuse("the closing '\"' of the string");
      const char c = text_[at_++];
      if (c == '"') return text;
      // Without the cast, bytes of UTF-8 text from 0x80 up would be negative where char is signed
      // and be taken for control characters.
      if (static_cast<unsigned char>(c) < 0x20) {
        // Stepping back makes the message point at the offending character and quote it.
        --at_;
        refuse("an escape such as \\n instead of a control character in the string");
      }
      if (c != '\\') {
        text += c;
        continue;
      }
      if (at_ >= text_.size()) refuse("an escaped character after '\\'");
      const char escaped = text_[at_++];
      switch (escaped) {
        case '"':
        case '\\':
        case '/':
          text += escaped;
          break;
        case 'b':
          text += '\b';
          break;
        case 'f':
          text += '\f';
          break;
        case 'n':
          text += '\n';
          break;
        case 'r':
          text += '\r';
          break;
        case 't':
          text += '\t';
          break;
        case 'u':
          append_utf8(text, parse_code_point());
          break;
        default:
          --at_;
          refuse("one of \\\" \\\\ \\/ \\b \\f \\n \\r \\t \\uXXXX");
      }
    }
  }

  // The code point of a \uXXXX escape (its "\u" already read), joining a surrogate pair.
  unsigned long parse_code_point() {
    unsigned long unit = parse_hex4();
    if (unit >= 0xDC00 && unit <= 0xDFFF) refuse("a high surrogate before a low one");
    if (unit < 0xD800 || unit > 0xDBFF) return unit;
    if (text_.substr(at_, 2) != "\\u") refuse("a low surrogate \\uDC00-\\uDFFF after a high one");
    at_ += 2;
    unsigned long low = parse_hex4();
    if (low < 0xDC00 || low > 0xDFFF) refuse("a low surrogate \\uDC00-\\uDFFF after a high one");
    return 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
  }

  unsigned long parse_hex4() {
    unsigned long value = 0;
    // The position moves with each digit, so a refusal points at the first character that is not
    // hexadecimal.
    for (int i = 0; i < 4; ++i, ++at_) {
      if (at_ >= text_.size()) refuse("four hexadecimal digits after \\u");
      const char c = text_[at_];
      int digit = c >= '0' && c <= '9'   ? c - '0'
                  : c >= 'a' && c <= 'f' ? c - 'a' + 10
                  : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                         : -1;
      if (digit < 0) refuse("four hexadecimal digits after \\u");
      value = value * 16 + static_cast<unsigned long>(digit);
    }
    return value;
  }

  // The first byte tells the length and each further byte carries six bits: 0xE9 becomes 0xC3
  // (0xC0 | 3) and 0xA9 (0x80 | 0x29).
  static void append_utf8(std::string& text, unsigned long code) {
    auto put = [&](unsigned long byte) { text += static_cast<char>(byte); };
    if (code < 0x80) {
      put(code);
    } else if (code < 0x800) {
      put(0xC0 | (code >> 6));
      put(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      put(0xE0 | (code >> 12));
      put(0x80 | ((code >> 6) & 0x3F));
      put(0x80 | (code & 0x3F));
    } else {
      put(0xF0 | (code >> 18));
      put(0x80 | ((code >> 12) & 0x3F));
      put(0x80 | ((code >> 6) & 0x3F));
      put(0x80 | (code & 0x3F));
    }
  }

  // -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?, then read as the C library reads it.
  double parse_number() {
    const std::size_t start = at_;
    take('-');
    // After a leading 0 no more digits are read, so in "01" the 1 is left over and the caller
    // refuses it.
    if (!take('0') && !digits())
      refuse("a value (an object, array, string, number, true, false or null)");
    if (take('.') && !digits()) refuse("a digit after the decimal point");
    if (take('e') || take('E')) {
      if (!take('+')) take('-');
      if (!digits()) refuse("a digit in the exponent");
    }
    double value = 0;
    if (!common::parse_real(text_.substr(start, at_ - start), value)) {
      // Going back to the start makes the message show the whole number rather than what follows
      // it.
      at_ = start;
      refuse("a number");
    }
    return value;
  }

  // Reads one or more digits; false when there is none.
  bool digits() {
    const std::size_t start = at_;
    while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
    return at_ > start;
  }

  // Only the word's own length is compared; letters after it, as in "truex", are refused by the
  // caller, which expects a separator or the end.
  void expect_word(std::string_view word) {
    if (text_.substr(at_, word.size()) != word)
      refuse("a value (an object, array, string, number, true, false or null)");
    at_ += word.size();
  }

  bool take(char c) {
    if (at_ < text_.size() && text_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }

  void skip_space() {
    while (at_ < text_.size() &&
           (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r'))
      ++at_;
  }

  [[noreturn]] void refuse(const std::string& expected) const {
    // Line and column are counted afresh from the start, which costs nothing until a parse fails.
    // Columns count bytes from 1: in a text of "{", a line feed, two blanks and "x", the x is at
    // 2:3.
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < at_ && i < text_.size(); ++i) {
      if (text_[i] == '\n') {
        ++line;
        column = 1;
      } else {
        ++column;
      }
    }
    const std::string found =
        at_ < text_.size() ? common::quoted(text_.substr(at_, 12)) : "the end of the text";
    common::fail(common::Fault::input_file, source_ + ":" + std::to_string(line) + ":" +
                                                std::to_string(column) + ": expected " + expected +
                                                ", found " + found);
  }

  // The text and the source name are only referred to, so both must outlive the parser; parse_json
  // uses it up within one expression.
  std::string_view text_;
  const std::string& source_;
  std::size_t at_ = 0;
};

}  // namespace

JsonValue parse_json(std::string_view text, const std::string& source) {
  return JsonParser(text, source).document();
}

}  // namespace results
