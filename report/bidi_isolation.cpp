/*
 * Wraps text that holds bidirectional controls in an isolate of its own and passes other text
 * through unchanged. control_at classifies the bytes at one position; has_bidi_controls uses it to
 * decide whether any work is needed, and bidi_isolated uses it again to copy the text while
 * counting the isolates still open.
 */
#include "report/bidi_isolation.hpp"

#include <cstddef>

namespace report {
namespace {

constexpr std::string_view first_strong_isolate = "\xE2\x81\xA8";  // U+2068
constexpr std::string_view pop_isolate = "\xE2\x81\xA9";           // U+2069

enum class Control { none, mark, embedding, isolate_open, isolate_close };

// The control that starts at text[at] (its UTF-8 form is 2 or 3 bytes long), or none.
Control control_at(std::string_view text, std::size_t at) {
  const std::string_view rest = text.substr(at);
  if (rest.starts_with("\xD8\x9C")) return Control::mark;  // U+061C ARABIC LETTER MARK
  if (rest.size() < 3 || rest[0] != '\xE2') return Control::none;
  // Plain char may be signed, which would make bytes from 0x80 up negative and fail the range
  // tests below.
  const auto second = static_cast<unsigned char>(rest[1]);
  const auto third = static_cast<unsigned char>(rest[2]);
  if (second == 0x80 && (third == 0x8E || third == 0x8F)) return Control::mark;  // LRM, RLM
  if (second == 0x80 && third >= 0xAA && third <= 0xAE) return Control::embedding;
  if (second == 0x81 && third >= 0xA6 && third <= 0xA8) return Control::isolate_open;
  if (second == 0x81 && third == 0xA9) return Control::isolate_close;
  return Control::none;
}

}  // namespace

bool has_bidi_controls(std::string_view text) {
  for (std::size_t at = 0; at < text.size(); ++at)
    if (control_at(text, at) != Control::none) return true;
  return false;
}

std::string bidi_isolated(std::string_view text) {
  if (!has_bidi_controls(text)) return std::string(text);
  std::string out(first_strong_isolate);
  int open = 0;  // the text's own isolates not yet closed
  for (std::size_t at = 0; at < text.size();) {
    const Control control = control_at(text, at);
    if (control == Control::none) {
      out += text[at++];
      continue;
    }
    // A three-byte mark (LRM, RLM) is copied in two steps: its last byte follows as plain text on
    // the next pass.
    const std::size_t length = control == Control::mark ? 2 : 3;
    if (control == Control::isolate_open) ++open;
    if (control == Control::isolate_close) {
      // With nothing open, "a", pop, "b" keeps only "ab" inside the wrapper.
      if (open == 0) {
        at += length;
        continue;
      }
      --open;
    }
    out.append(text.substr(at, length));
    at += length;
  }
  for (; open > 0; --open) out += pop_isolate;
  out += pop_isolate;
  return out;
}

}  // namespace report
