// clusters.tsv and run.json of a hand-made selection and record, and the fingerprint of an
// input read anew.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "common/base/version.hpp"
#include "common/output/result_set.hpp"
#include "geneclust/run_record.hpp"
#include "results/file_names.hpp"
#include "tests/support/process.hpp"

namespace {

using geneclust::Selection;
using results::RunRecord;
using test_support::ScratchDir;

// Writes one record file through a result set in `dir` and returns its committed contents.
template <class Write>
std::string staged(const ScratchDir& dir, const char* name, Write write) {
  {
    common::ResultSet set(dir.path(), results::run_record_file_names(), {});
    write(set);
    set.commit();
  }
  return test_support::read_file(dir.file(name));
}

// Four genes ranked 3, 1, 2, 4; cluster 1 is led by gene 3 and took gene 1 with sign -1, then
// gene 4 with +1; cluster 2 is gene 2 alone.
Selection two_clusters() {
  Selection selection;
  selection.samples = 2;
  selection.ranking = {{3, 1.0}, {1, 0.75}, {2, 0.5}, {4, 0.25}};
  selection.clusters = {{3, 1.0, {{1, -1, 1.0}, {4, 1, 1.0}}}, {2, 0.5, {}}};
  return selection;
}

TEST(ClustersTable, OneRowPerGeneOfEachCluster) {
  const std::string header = "cluster\trole\tgene\tname\tsign\trelevance\n";
  struct Case {
    const char* what;
    std::vector<std::string> names;
    std::string table;
  };
  const Case cases[] = {
      {"no names",
       {},
       header + "1\tleader\t3\t\t1\t1.000000\n1\tmember\t1\t\t-1\t0.750000\n"
                "1\tmember\t4\t\t1\t0.250000\n2\tleader\t2\t\t1\t0.500000\n"},
      // Gene 4 is past the names given; a tab or line break in a name would split its row.
      {"names",
       {"alpha", "be\tta", "gam\r\nma"},
       header + "1\tleader\t3\tgam  ma\t1\t1.000000\n1\tmember\t1\talpha\t-1\t0.750000\n"
                "1\tmember\t4\t\t1\t0.250000\n2\tleader\t2\tbe ta\t1\t0.500000\n"},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    EXPECT_EQ(staged(dir, "clusters.tsv",
                     [&](common::ResultSet& set) {
                       geneclust::write_clusters_tsv(set, two_clusters(), c.names);
                     }),
              c.table)
        << c.what;
  }

  ScratchDir dir;
  Selection none = two_clusters();
  none.clusters.clear();
  EXPECT_EQ(staged(dir, "clusters.tsv",
                   [&](common::ResultSet& set) { geneclust::write_clusters_tsv(set, none, {}); }),
            header);
}

TEST(RunJson, RecordsTheRunAsOneObject) {
  RunRecord record;
  record.program = "geneclust";
  record.version = common::version;
  record.command_line = {"geneclust", "-f", "my \"table\".txt", "-o", "out\tdir", "-t", "0.75"};
  record.input = {"my \"table\".txt", results::InputFingerprint{46, std::string(64, 'e')}, 4, 2, 2};
  record.threshold = 0.75;
  record.clusters = 2;
  const std::string version = common::version;
  const std::string expected =
      "{\n"
      "  \"program\": \"geneclust\",\n"
      "  \"version\": \"" +
      version +
      "\",\n"
      "  \"command_line\": [\"geneclust\", \"-f\", \"my \\\"table\\\".txt\", "
      "\"-o\", \"out\\tdir\", \"-t\", \"0.75\"],\n"
      "  \"input\": {\n"
      "    \"path\": \"my \\\"table\\\".txt\",\n"
      "    \"bytes\": 46,\n"
      "    \"sha256\": \"" +
      std::string(64, 'e') +
      "\",\n"
      "    \"samples\": 4,\n"
      "    \"genes\": 2,\n"
      "    \"classes\": 2\n"
      "  },\n"
      "  \"threshold\": 0.75,\n"
      "  \"clusters\": 2\n"
      "}\n";
  ScratchDir dir;
  EXPECT_EQ(staged(dir, "run.json",
                   [&](common::ResultSet& set) { geneclust::write_run_json(set, record); }),
            expected);

  // Without a fingerprint both of its fields are null.
  record.input.fingerprint.reset();
  ScratchDir again;
  const std::string unfingerprinted = staged(
      again, "run.json", [&](common::ResultSet& set) { geneclust::write_run_json(set, record); });
  EXPECT_NE(unfingerprinted.find("    \"bytes\": null,\n    \"sha256\": null,\n"),
            std::string::npos)
      << unfingerprinted;
}

TEST(InputFingerprint, TheStoredBytesOfARegularFileAndNothingElse) {
  ScratchDir dir;
  test_support::write_file(dir.file("abc.txt"), "abc");
  test_support::write_file(dir.file("empty.txt"), "");
  // A gzip stream is fingerprinted as stored, never inflated.
  const std::string gzip_like("\x1f\x8b\x08\x00junk", 8);
  test_support::write_file(dir.file("table.gz"), gzip_like);

  const auto abc = results::fingerprint_input(dir.file("abc.txt"));
  ASSERT_TRUE(abc.has_value());
  EXPECT_EQ(abc->bytes, 3);
  EXPECT_EQ(abc->sha256, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  const auto empty = results::fingerprint_input(dir.file("empty.txt"));
  ASSERT_TRUE(empty.has_value());
  EXPECT_EQ(empty->bytes, 0);
  EXPECT_EQ(empty->sha256, "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  const auto gz = results::fingerprint_input(dir.file("table.gz"));
  ASSERT_TRUE(gz.has_value());
  EXPECT_EQ(gz->bytes, 8);

  // A FIFO without a writer: no fingerprint, and no wait for one.
  ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
  for (const std::string& path : {std::string("-"), dir.file("fifo"), dir.file("missing.txt"),
                                  dir.path(), std::string("/dev/null")})
    EXPECT_FALSE(results::fingerprint_input(path).has_value()) << path;
}

}  // namespace
