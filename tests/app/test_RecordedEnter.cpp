// SPDX-License-Identifier: MIT
// The Enter command's results as recorded on x86 before its arithmetic moved
// into portable code: for each four fields the two result texts, the
// failure, and the line ends handed to the rasteriser with the ordinates
// they were cut from. The cuts are seen where the command hands the window
// each line it drew, so that the command runs exactly as in the program.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Application.h"
#include "Controls.h"
#include "MainWindowTest.h"
#include "RecordedCuts.h"
#include "RecordedTable.h"
#include "Unit1.h"

namespace {

// The main window with every line cut it hands the paint box written down:
// the ordinates' bits and the ends of the pieces the rasteriser is handed.
class TWatchedForm : public TForm1 {
 public:
  std::vector<std::string> Cuts;

  void LineDrawn(const TDrawnLine& Line) override {
    Cuts.push_back(recorded::Cut(Line));
    TForm1::LineDrawn(Line);
  }
};

using recorded::Escape;

class TFieldMaker {
 public:
  explicit TFieldMaker(std::uint64_t Seed) : Random_(Seed) {}
  unsigned Below(unsigned N) { return static_cast<unsigned>(Random_() % N); }
  std::string Digits(unsigned Count) {
    std::string S;
    for (unsigned I = 0; I < Count; ++I) S += static_cast<char>('0' + Below(10));
    return S;
  }

  // A field as a person types it: small whole numbers and short decimals
  // mostly, sometimes long ones, exponents up to and past the double range,
  // and now and then a text that is not a number.
  std::string Field() {
    const unsigned Kind = Below(40);
    const std::string Sign = Below(3) == 0 ? "-" : "";
    if (Kind < 12) return Sign + std::to_string(Below(21));
    if (Kind < 24) return Sign + Digits(1 + Below(3)) + "." + Digits(1 + Below(4));
    if (Kind < 30) return Sign + Digits(1 + Below(20)) + "." + Digits(Below(20));
    if (Kind < 36) {
      const int E = static_cast<int>(Below(700)) - 350;
      return Sign + Digits(1 + Below(3)) + "e" + std::to_string(E);
    }
    if (Kind < 38) return Sign + "1e" + std::to_string(300 + Below(20));
    const char* Odd[] = {"", " ", "abc", "1,5", "1e", "-", "0", "-0", "1e4000", "1e-400"};
    return Odd[Below(std::size(Odd))];
  }

  // Four fields; the slopes now and then the same, perpendicular or
  // opposite.
  std::vector<std::string> Fields() {
    std::vector<std::string> F = {Field(), Field(), Field(), Field()};
    const unsigned Relation = Below(10);
    if (Relation == 0) F[2] = F[0];
    if (Relation == 1) {
      const char* Pairs[][2] = {{"2", "-0.5"},
                                {"4", "-0.25"},
                                {"0.125", "-8"},
                                {"-1", "1"},
                                {"3", "-0.333333333333333333"},
                                {"1e150", "-1e-150"},
                                {"0.1", "-10"},
                                {"1e-300", "-1e300"}};
      const auto& P = Pairs[Below(std::size(Pairs))];
      F[0] = P[0];
      F[2] = P[1];
    }
    if (Relation == 2 && !F[0].empty()) F[2] = F[0][0] == '-' ? F[0].substr(1) : "-" + F[0];
    return F;
  }

 private:
  std::mt19937_64 Random_;
};

std::vector<std::vector<std::string>> CornerFields() {
  return {
      {"2", "1", "1", "3"},
      {"1", "0", "1", "5"},
      {"2", "0", "-0.5", "0"},
      {"0", "0", "0", "0"},
      {"1", "1", "-1", "-1"},
      {"0.5", "2", "-2", "1"},
      {"1e308", "0", "1e308", "1"},
      {"1e308", "1", "-1e308", "0"},
      {"1e17", "0", "0", "0"},
      {"1e200", "1e200", "1e-200", "0"},
      {"abc", "1", "2", "3"},
      {"1", "", "2", "3"},
      {"1e309", "0", "0", "0"},
      {"0", "1e309", "0", "0"},
      {"0", "0", "1e400", "0"},
      {"0", "0", "0", "1e5000"},
      {"-0", "-0", "-0", "-0"},
      {"3", "4", "3", "5"},
      {"1,5", "0", "0", "0"},
      {"2", "3", "-2", "-3"},
      {"1e-320", "0", "-1e-320", "0"},
      {"1.7976931348623157e308", "0", "-1.7976931348623157e308", "0"},
      {"1e154", "0", "-1e-154", "1"},
      {"21474836.47", "0", "0", "0"},
      {"2147483647", "2147483647", "0", "0"},
  };
}

constexpr const char* TablePath = RECORDED_ENTER;

class RecordedEnter : public TMainWindowTest {
 protected:
  std::unique_ptr<TForm1> MakeForm() override { return std::make_unique<TWatchedForm>(); }

  // The fields, the texts and failure after the click, and the cuts.
  std::string Click(const std::vector<std::string>& Fields) {
    Failures.clear();
    std::vector<std::string>& Cuts = static_cast<TWatchedForm&>(F()).Cuts;
    Cuts.clear();
    Enter(QString::fromStdString(Fields[0]), QString::fromStdString(Fields[1]),
          QString::fromStdString(Fields[2]), QString::fromStdString(Fields[3]));
    const std::string Failure = Failures.empty() ? "-" : recorded::FailureField(Failures.back());
    std::string Lines;
    for (const std::string& Cut : Cuts) Lines += (Lines.empty() ? "" : " ") + Cut;
    return recorded::Join({Escape(Fields[0]), Escape(Fields[1]), Escape(Fields[2]),
                           Escape(Fields[3]), F().Label5->Caption(), F().Label6->Caption(), Failure,
                           Lines.empty() ? "-" : Lines});
  }
};

TEST_F(RecordedEnter, EveryClickAsRecorded) {
  if (recorded::Recording()) {
    std::vector<std::string> Lines;
    for (const auto& Fields : CornerFields()) Lines.push_back(Click(Fields));
    TFieldMaker Maker(20261225);
    for (int I = 0; I < 3000; ++I) Lines.push_back(Click(Maker.Fields()));
    recorded::WriteTable(TablePath,
                         "# SPDX-License-Identifier: MIT\n"
                         "# The Enter command's results, recorded on x86-64 (x87 extended),\n"
                         "# clicked one after another on one window.\n"
                         "# m k p q  Label5  Label6  failure  cuts: ordinates' bits>ends\n",
                         Lines);
    GTEST_SKIP() << "recorded " << TablePath;
  }
  int Checked = 0;
  for (const std::string& Line : recorded::ReadTable(TablePath)) {
    const std::vector<std::string> Fields = recorded::Split(Line);
    ASSERT_EQ(Fields.size(), 8u) << Line;
    EXPECT_EQ(Click({recorded::Unescape(Fields[0]), recorded::Unescape(Fields[1]),
                     recorded::Unescape(Fields[2]), recorded::Unescape(Fields[3])}),
              Line);
    ++Checked;
  }
  EXPECT_GT(Checked, 0) << "an empty table";
}

}  // namespace

int main(int argc, char** argv) { return RunMainWindowTests(argc, argv); }
