// The installed tree: the programs in bin/, their compressed manual pages in share/man/man1/,
// their bash completions and the documentation, and installed programs that run from there;
// and the same in the Debian package.
#include <gtest/gtest.h>

#include <string>

#include "tests/sampletable/run_options.hpp"
#include "tests/support/process.hpp"

namespace {

using sampletable_tests::in_dir;
using test_support::file_exists;
using test_support::ScratchDir;

TEST(InstalledTree, HoldsTheProgramsManualPagesCompletionsAndDocumentsAndRuns) {
  ScratchDir prefix;
  auto install = test_support::run_program(
      {CMAKE_COMMAND_PATH, "--install", BUILD_DIR, "--prefix", prefix.path()});
  ASSERT_EQ(install.status, 0) << install.out << install.err;
  for (const char* program :
       {"geneclust", "looeval", "sampletable", "geneclust-cv", "geneclust-report"}) {
    SCOPED_TRACE(program);
    EXPECT_TRUE(file_exists(prefix.file(std::string("bin/") + program)));
    EXPECT_TRUE(file_exists(prefix.file(std::string("share/man/man1/") + program + ".1.gz")));
    EXPECT_TRUE(
        file_exists(prefix.file(std::string("share/bash-completion/completions/") + program)));
  }
  for (const char* document :
       {"copyright", "README", "changelog.gz", "examples/all_leukaemia_b_vs_t_top2000.txt.gz"})
    EXPECT_TRUE(file_exists(prefix.file(std::string("share/doc/geneclust/") + document)))
        << document;

  // The usage of geneclust, with status 1, from the installed copy.
  auto usage = test_support::run_program({prefix.file("bin/geneclust"), "-h"});
  EXPECT_EQ(usage.status, 1);
  EXPECT_EQ(usage.out, "f:\tInput File\nt:\tThreshold Value\nh:\tHelp\n");

  // From a GCT/CLS pair to the ranking in gene names, all with the installed programs.
  ScratchDir work;
  const std::string fixtures = FIXTURES_DIR;
  auto convert =
      test_support::run_program({prefix.file("bin/sampletable"), "from-gct", fixtures + "/tiny.gct",
                                 fixtures + "/tiny.cls", "-o", "tiny.txt", "-n", "tiny.names"},
                                in_dir(work.path()));
  ASSERT_EQ(convert.status, 0) << convert.err;
  auto run = test_support::run_program({prefix.file("bin/geneclust"), "-f", "tiny.txt"},
                                       in_dir(work.path()));
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_EQ(run.out.rfind("\tFile stem <tiny.txt>\n", 0), 0u);
  // Labels AML, ALL, AML, ALL: G1 (1 2 3 4) has two samples inside both class intervals,
  // relevance 0.5; G2 and G3 separate the classes, relevance 1. Ties keep column order.
  auto named = test_support::run_program(
      {prefix.file("bin/sampletable"), "names", "tiny.names", "RelevanceValues_1.txt"},
      in_dir(work.path()));
  EXPECT_EQ(named.status, 0) << named.err;
  EXPECT_EQ(named.out,
            "\nGene 1::1.000000\tIndex::2\tG2\nGene 2::1.000000\tIndex::3\tG3\n"
            "Gene 3::0.500000\tIndex::1\tG1\n");
  // And the page of that folder, genes by name.
  auto page = test_support::run_program(
      {prefix.file("bin/geneclust-report"), ".", "-n", "tiny.names"}, in_dir(work.path()));
  EXPECT_EQ(page.status, 0) << page.err;
  EXPECT_EQ(page.out.rfind("report.html: ", 0), 0u) << page.out;
}

TEST(DebianPackage, HoldsTheProgramsManualPagesCompletionsAndDocuments) {
  ScratchDir out;
  auto pack =
      test_support::run_program({CPACK_COMMAND_PATH, "--config",
                                 std::string(BUILD_DIR) + "/CPackConfig.cmake", "-B", out.path()});
  ASSERT_EQ(pack.status, 0) << pack.out << pack.err;
  std::string deb;
  // The programs' package (python3-geneclust is built beside it with the Python package).
  for (const std::string& name : test_support::list_dir(out.path()))
    if (name.rfind("geneclust_", 0) == 0 && name.substr(name.size() - 4) == ".deb")
      deb = out.file(name);
  ASSERT_FALSE(deb.empty()) << pack.out;
  auto contents = test_support::run_program({"dpkg-deb", "--contents", deb});
  ASSERT_EQ(contents.status, 0) << contents.err;
  for (const char* program :
       {"geneclust", "looeval", "sampletable", "geneclust-cv", "geneclust-report"}) {
    SCOPED_TRACE(program);
    EXPECT_NE(contents.out.find(std::string("./usr/bin/") + program + "\n"), std::string::npos);
    EXPECT_NE(contents.out.find(std::string("./usr/share/man/man1/") + program + ".1.gz\n"),
              std::string::npos);
    EXPECT_NE(
        contents.out.find(std::string("./usr/share/bash-completion/completions/") + program + "\n"),
        std::string::npos);
  }
  for (const char* document :
       {"copyright", "README", "changelog.gz", "examples/all_leukaemia_b_vs_t_top2000.txt.gz"})
    EXPECT_NE(contents.out.find(std::string("./usr/share/doc/geneclust/") + document + "\n"),
              std::string::npos)
        << document;
}

}  // namespace
