#include "geneclust/run_record.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <utility>

#include "common/base/version.hpp"
#include "common/checksum/sha256.hpp"
#include "common/output/json_text.hpp"

namespace geneclust {

std::vector<std::string> run_record_file_names() {
  return {clusters_table_file_name, run_record_file_name};
}

std::optional<InputFingerprint> fingerprint_input(const std::string& path) {
  if (path == "-") return std::nullopt;
  // Without O_NONBLOCK, opening a FIFO whose writer has gone would wait for a new one.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat info;
  std::optional<InputFingerprint> result;
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    constexpr std::size_t chunk = 1 << 20;
    const std::unique_ptr<char[]> buffer(new char[chunk]);
    common::Sha256 hash;
    long long bytes = 0;
    for (;;) {
      const ssize_t got = ::read(fd, buffer.get(), chunk);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) {
        bytes = -1;
        break;
      }
      if (got == 0) break;
      hash.update(buffer.get(), static_cast<std::size_t>(got));
      bytes += got;
    }
    if (bytes >= 0) result = InputFingerprint{bytes, common::hex_digest(hash.finish())};
  }
  ::close(fd);
  return result;
}

RunRecord make_run_record(const char* program, int argc, char** argv, const std::string& input_path,
                          std::optional<InputFingerprint> fingerprint, int samples, int genes,
                          int classes, double threshold) {
  RunRecord record;
  record.program = program;
  for (int i = 0; i < argc && argv[i] != nullptr; ++i) record.command_line.emplace_back(argv[i]);
  record.input = {input_path, std::move(fingerprint), samples, genes, classes};
  record.threshold = threshold;
  return record;
}

namespace {

void write_row(common::TextWriter& out, int cluster, const char* role, int gene, int sign,
               double relevance, std::span<const std::string> gene_names) {
  out.integer(cluster);
  out.text("\t");
  out.text(role);
  out.text("\t");
  out.integer(gene);
  out.text("\t");
  if (gene >= 1 && static_cast<std::size_t>(gene) <= gene_names.size()) {
    std::string name = gene_names[static_cast<std::size_t>(gene - 1)];
    for (char& c : name)
      if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    out.text(name);
  }
  out.text("\t");
  out.integer(sign);
  out.text("\t");
  out.fixed(relevance);
  out.text("\n");
}

}  // namespace

void write_clusters_tsv(common::ResultSet& set, const Selection& selection,
                        std::span<const std::string> gene_names) {
  // Each gene's own relevance, by gene number.
  std::vector<double> relevance_of(selection.ranking.size() + 1, 0.0);
  for (const RankedGene& gene : selection.ranking)
    if (gene.feature >= 1 && static_cast<std::size_t>(gene.feature) < relevance_of.size())
      relevance_of[static_cast<std::size_t>(gene.feature)] = gene.relevance;
  const auto relevance = [&](int gene) {
    return gene >= 1 && static_cast<std::size_t>(gene) < relevance_of.size()
               ? relevance_of[static_cast<std::size_t>(gene)]
               : 0.0;
  };

  auto out = set.create(clusters_table_file_name);
  out.text("cluster\trole\tgene\tname\tsign\trelevance\n");
  for (int n = 1; n <= selection.cluster_count(); ++n) {
    const GeneCluster& cluster = selection.clusters[static_cast<std::size_t>(n - 1)];
    write_row(out, n, "leader", cluster.leader, 1, relevance(cluster.leader), gene_names);
    for (const ClusterMember& member : cluster.members)
      write_row(out, n, "member", member.feature, member.sign < 0 ? -1 : 1,
                relevance(member.feature), gene_names);
  }
  out.close();
}

void write_run_json(common::ResultSet& set, const RunRecord& record) {
  using common::json_string;
  auto out = set.create(run_record_file_name);
  out.text("{\n  \"program\": " + json_string(record.program));
  out.text(",\n  \"version\": " + json_string(common::version));
  out.text(",\n  \"command_line\": [");
  for (std::size_t i = 0; i < record.command_line.size(); ++i) {
    if (i > 0) out.text(", ");
    out.text(json_string(record.command_line[i]));
  }
  const InputRecord& input = record.input;
  out.text("],\n  \"input\": {\n    \"path\": " + json_string(input.path));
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
  out.close();
}

}  // namespace geneclust
