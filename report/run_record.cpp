/*
 * Turns the JSON text of a run record into a RunRecord. The file is loaded and parsed whole, then
 * a RecordFields view over the top-level object is asked for one key after another, and a second
 * view covers the nested "input" object. An absent key or a null leaves its field empty, while a
 * value of the wrong kind ends the read through TextFile::refuse, so a caller gets either a
 * checked record or a failure.
 */
#include "report/run_record.hpp"

#include <cmath>

#include "report/json_reader.hpp"
#include "report/text_file.hpp"

namespace report {
namespace {

class RecordFields {
 public:
  // Keeps references to the file and the object, so both must outlive the view and every nested
  // view made from it.
  RecordFields(const TextFile& file, const JsonValue& object, std::string prefix)
      : file_(file), object_(object), prefix_(std::move(prefix)) {}

  std::optional<std::string> text(const char* key) const {
    const JsonValue* value = present(key);
    if (!value) return std::nullopt;
    if (value->kind != JsonValue::Kind::string) wrong(key, "a string");
    return value->string;
  }

  std::optional<double> number(const char* key) const {
    const JsonValue* value = present(key);
    if (!value) return std::nullopt;
    if (value->kind != JsonValue::Kind::number) wrong(key, "a number");
    return value->number;
  }

  // Builds on number(), which settles a missing key or a non-number before the range test. 12
  // passes, -1 and 2.5 are refused, and the upper bound also keeps the cast to long long in range.
  std::optional<long long> count(const char* key) const {
    std::optional<double> value = number(key);
    if (!value) return std::nullopt;
    // Whole numbers up to 2^53 are exact in a double.
    if (*value < 0 || *value > 9007199254740992.0 || std::floor(*value) != *value)
      wrong(key, "a whole number of 0 or more");
    return static_cast<long long>(*value);
  }

  std::vector<std::string> texts(const char* key) const {
    std::vector<std::string> list;
    const JsonValue* value = present(key);
    if (!value) return list;
    if (value->kind != JsonValue::Kind::array) wrong(key, "an array of strings");
    for (const JsonValue& item : value->items) {
      if (item.kind != JsonValue::Kind::string) wrong(key, "an array of strings");
      list.push_back(item.string);
    }
    return list;
  }

  // The fields of a nested object, or nullopt when the key is absent or null.
  std::optional<RecordFields> object(const char* key) const {
    const JsonValue* value = present(key);
    if (!value) return std::nullopt;
    if (value->kind != JsonValue::Kind::object) wrong(key, "an object");
    // The growing prefix puts the path of the key into error messages: a bad "bytes" inside
    // "input" is reported as "input.bytes".
    return RecordFields(file_, *value, prefix_ + key + ".");
  }

 private:
  // A key given as null counts as absent.
  const JsonValue* present(const char* key) const {
    const JsonValue* value = object_.find(key);
    return value && value->kind != JsonValue::Kind::null ? value : nullptr;
  }

  [[noreturn]] void wrong(const char* key, const char* kind) const {
    file_.refuse("\"" + prefix_ + key + "\" must be " + kind);
  }

  const TextFile& file_;
  const JsonValue& object_;
  std::string prefix_;
};

}  // namespace

std::optional<RunRecord> read_run_record(const std::string& path) {
  // Only a missing file ends here. One that is there but cannot be opened goes on to TextFile,
  // which fails with the reason.
  if (!path_exists(path)) return std::nullopt;
  TextFile file(path);
  const JsonValue document = parse_json(file.contents(), path);
  if (document.kind != JsonValue::Kind::object) file.refuse("expected a JSON object");
  const RecordFields fields(file, document, "");
  RunRecord record;
  record.program = fields.text("program");
  record.version = fields.text("version");
  record.command_line = fields.texts("command_line");
  record.threshold = fields.number("threshold");
  record.clusters = fields.count("clusters");
  if (std::optional<RecordFields> input = fields.object("input")) {
    record.input_path = input->text("path");
    record.input_bytes = input->count("bytes");
    record.input_sha256 = input->text("sha256");
    record.samples = input->count("samples");
    record.genes = input->count("genes");
    record.classes = input->count("classes");
  }
  return record;
}

}  // namespace report
