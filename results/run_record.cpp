/*
 * Records what a run was given and what it produced as JSON, and reads such a record back. An
 * input file is identified by its size and SHA-256 digest, taken in one pass over its contents.
 * The writer puts the JSON together piece by piece in a fixed order; the reader parses the whole
 * text into a tree and then picks fields by name, so there their order does not matter. Absent and
 * null fields are accepted, but a field of the wrong kind is refused.
 */
#include "results/run_record.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <memory>

#include "common/checksum/sha256.hpp"
#include "common/output/json_text.hpp"
#include "results/json_reader.hpp"

namespace results {

// Gives no fingerprint, rather than an error, when the path is "-", cannot be opened, is not a
// regular file or fails while being read.
std::optional<InputFingerprint> fingerprint_input(const std::string& path) {
  if (path == "-") return std::nullopt;
  // Without O_NONBLOCK, opening a FIFO whose writer has gone would wait for a new one.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat info;
  std::optional<InputFingerprint> result;
  // The open descriptor is examined, not the path, so the check and the reading concern the same
  // file even if the path is replaced meanwhile. A FIFO opened above is turned away here.
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    constexpr std::size_t chunk = 1 << 20;
    const std::unique_ptr<char[]> buffer(new char[chunk]);
    common::Sha256 hash;
    long long bytes = 0;
    for (;;) {
      const ssize_t got = ::read(fd, buffer.get(), chunk);
      // A read interrupted by a signal has failed without taking data, so it is simply repeated.
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) {
        // The -1 marks a failed read, so that the digest of a partly read file is not returned; an
        // empty file keeps 0 and does get a fingerprint.
        bytes = -1;
        break;
      }
      if (got == 0) break;
      hash.update(buffer.get(), static_cast<std::size_t>(got));
      // The size is summed from the bytes hashed, not taken from fstat, so size and digest agree
      // even if the file grows meanwhile.
      bytes += got;
    }
    if (bytes >= 0) result = InputFingerprint{bytes, common::hex_digest(hash.finish())};
  }
  ::close(fd);
  return result;
}

void write_run_record(common::TextWriter& out, const RunRecord& record) {
  using common::json_string;
  out.text("{\n  \"program\": " + json_string(record.program));
  out.text(",\n  \"version\": " + json_string(record.version));
  out.text(",\n  \"command_line\": [");
  for (std::size_t i = 0; i < record.command_line.size(); ++i) {
    if (i > 0) out.text(", ");
    out.text(json_string(record.command_line[i]));
  }
  const InputRecord& input = record.input;
  out.text("],\n  \"input\": {\n    \"path\": " + json_string(input.path));
  // Without a fingerprint both this field and the digest are written as null, which the reader
  // takes as absent.
  out.text(",\n    \"bytes\": " +
           (input.fingerprint ? std::to_string(input.fingerprint->bytes) : std::string("null")));
  out.text(",\n    \"sha256\": " +
           (input.fingerprint ? json_string(input.fingerprint->sha256) : std::string("null")));
  out.text(",\n    \"samples\": " + std::to_string(input.samples));
  out.text(",\n    \"genes\": " + std::to_string(input.genes));
  out.text(",\n    \"classes\": " + std::to_string(input.classes));
  out.text("\n  },\n  \"threshold\": " + common::json_number(record.threshold));
  out.text(",\n  \"clusters\": " + std::to_string(record.clusters));
  out.text("\n}\n");
}

namespace {

// Typed access to the members of one JSON object. The prefix holds the path of the enclosing keys,
// so that a message names a nested field in full, such as "input.bytes". File and object are held
// by reference and must outlive this.
class RecordFields {
 public:
  RecordFields(const TextInput& file, const JsonValue& object, std::string prefix)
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

  // The value 3.5 is refused because floor makes it 3; a NaN would fail the same comparison, as it
  // is unequal to itself. The cast comes after the range check, so the value fits a long long.
  std::optional<long long> count(const char* key) const {
    std::optional<double> value = number(key);
    if (!value) return std::nullopt;
    // Whole numbers up to 2^53 are exact in a double.
    if (*value < 0 || *value > 9007199254740992.0 || std::floor(*value) != *value)
      wrong(key, "a whole number of 0 or more");
    return static_cast<long long>(*value);
  }

  // An absent key and an empty array both give an empty list.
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
    return RecordFields(file_, *value, prefix_ + key + ".");
  }

 private:
  const JsonValue* present(const char* key) const {
    // A key set to null is treated as if it were missing.
    const JsonValue* value = object_.find(key);
    return value && value->kind != JsonValue::Kind::null ? value : nullptr;
  }

  [[noreturn]] void wrong(const char* key, const char* kind) const {
    file_.refuse("\"" + prefix_ + key + "\" must be " + kind);
  }

  const TextInput& file_;
  const JsonValue& object_;
  std::string prefix_;
};

}  // namespace

RecordedRun read_run_record(const TextInput& file) {
  // `fields` and the nested `input` refer into this tree, so it must live until the last field is
  // read; strings are copied out of it.
  const JsonValue document = parse_json(file.contents(), file.path());
  if (document.kind != JsonValue::Kind::object) file.refuse("expected a JSON object");
  const RecordFields fields(file, document, "");
  RecordedRun record;
  record.program = fields.text("program");
  record.version = fields.text("version");
  record.command_line = fields.texts("command_line");
  record.threshold = fields.number("threshold");
  record.clusters = fields.count("clusters");
  // Without an input object the six fields below stay as RecordedRun initialises them.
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

}  // namespace results
