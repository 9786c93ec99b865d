// Names with bidirectional controls cannot reorder the page's text: each is isolated, its own
// isolates balanced, and a page of ordinary names keeps every byte.
#include "report/bidi_isolation.hpp"

#include <gtest/gtest.h>

#include <string>

#include "tests/report/fixture_folder.hpp"
#include "tests/support/process.hpp"

namespace {

const std::string fsi = "\xE2\x81\xA8", pdi = "\xE2\x81\xA9", rli = "\xE2\x81\xA7";
const std::string rlo = "\xE2\x80\xAE", pdf = "\xE2\x80\xAC", rlm = "\xE2\x80\x8F";
const std::string alm = "\xD8\x9C";

TEST(BidiIsolation, IsolatesOnlyTextWithControlsAndBalancesItsIsolates) {
  const struct {
    std::string text, isolated;
  } cases[] = {
      {"CD19", "CD19"},
      {"\xCE\xB1-actin \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D",
       "\xCE\xB1-actin \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D"},
      {"", ""},
      {rlo + "evil", fsi + rlo + "evil" + pdi},  // the closing pop ends the override
      {"a" + rlo + "b" + pdf + "c", fsi + "a" + rlo + "b" + pdf + "c" + pdi},
      {"x" + rlm, fsi + "x" + rlm + pdi},
      {alm + "y", fsi + alm + "y" + pdi},
      {"a" + pdi + "b", fsi + "ab" + pdi},             // a pop of nothing would close ours
      {rli + "open", fsi + rli + "open" + pdi + pdi},  // an isolate left open is closed
      {rli + "a" + pdi + pdi, fsi + rli + "a" + pdi + pdi},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(report::has_bidi_controls(c.text), c.text != c.isolated);
    EXPECT_EQ(report::bidi_isolated(c.text), c.isolated);
  }
}

// Where the page's text lets a control act beyond its own name: an embedding, override or
// mark outside every isolate, a pop with no isolate to close, or an isolate still open at
// markup (the end of a text run). Empty when there is none.
std::string loose_control(const std::string& page) {
  int depth = 0;
  for (std::size_t at = 0; at < page.size(); ++at) {
    const std::string_view rest = std::string_view(page).substr(at);
    auto is = [&](const std::string& control) { return rest.starts_with(control); };
    if (page[at] == '<' && depth != 0) return "an isolate open at byte " + std::to_string(at);
    if (is(fsi) || is(rli) || rest.starts_with("\xE2\x81\xA6")) ++depth;
    if (is(pdi) && depth-- == 0) return "a pop of nothing at byte " + std::to_string(at);
    const bool acts = rest.starts_with("\xE2\x80\xAA") || rest.starts_with("\xE2\x80\xAB") ||
                      is(pdf) || rest.starts_with("\xE2\x80\xAD") || is(rlo) || is(rlm) ||
                      rest.starts_with("\xE2\x80\x8E") || is(alm);
    if (acts && depth == 0) return "a control outside any isolate at byte " + std::to_string(at);
  }
  return "";
}

TEST(BidiIsolation, NamesOnThePageCannotReverseTheTextAfterThem) {
  test_support::ScratchDir dir;
  report_tests::copy_fixture_folder("cv", dir.path());
  const std::string names = dir.file("hostile.names");
  test_support::write_file(names, "# class 1\t" + rlo + "B-cell\n# class 2\t" + rli +
                                      "T-cell\n1\t" + rlo + "CD19\n2\tPAX5" + pdi + "\n3\tCD3E" +
                                      rlm + "\n4\tLCK" + pdf + "\n5\tCD79A" + alm +
                                      "\n6\tZAP70\n7\tMYB\n8\tHLA-DRA\n9\tCD7\n10\tTCF7\n");
  const auto run =
      test_support::run_program({REPORT_PATH, dir.path(), "-n", names, "-o", dir.file("p.html")});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string page = test_support::read_file(dir.file("p.html"));
  EXPECT_EQ(loose_control(page), "");
  EXPECT_NE(page.find(fsi + rlo + "CD19" + pdi + " (gene 1)"), std::string::npos);
  EXPECT_NE(page.find(fsi + rli + "T-cell" + pdi + pdi), std::string::npos);
  EXPECT_NE(page.find(fsi + "PAX5" + pdi), std::string::npos);

  // Ordinary names, and the page, are left as they are.
  const auto plain = test_support::run_program({REPORT_PATH, dir.path(), "-n",
                                                std::string(FIXTURES_DIR) + "/tiny.names", "-o",
                                                dir.file("plain.html")});
  ASSERT_EQ(plain.status, 0) << plain.err;
  EXPECT_EQ(test_support::read_file(dir.file("plain.html")).find(fsi), std::string::npos);
}

}  // namespace
