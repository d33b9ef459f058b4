// SPDX-License-Identifier: MIT
// The page's window for the Enter command: the four fields, the drawing's
// 517 × 384 pixels and the two results, as the command's effects leave
// them, with the texts a screen reader gets, exported to the page's script
// (lines.js) by embind:
//
//   const page = new Module.Page('.', ',');  // the language's separators
//   const outcome = page.enter('2', '1', '1', '3');
//   // outcome.label5 == 'Угол между прямыми(рад): 0.32175055439664',
//   // outcome.failed == false; page.pixels(): red, green, blue, alpha bytes
//
// A failure is caught here, where the desktop's event loop catches it, and
// handed to the script with its message, for the error box; what the
// command did before it stays.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <array>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "Description.h"
#include "Enter.h"
#include "Exceptions.h"
#include "NumberText.h"

namespace {

// What a command left, for the script to show: its failure, if any, the
// results, and the descriptions of the drawing and of the button.
struct TOutcome {
  bool Failed = false;
  std::string Message;
  std::string Label5, Label6;
  std::string Drawing;
  std::string Button;
};

class TPage final : public TEnterEffects {
 public:
  // The language's separators as Intl.NumberFormat writes them, taken by
  // the desktop's rule: only one of one ASCII character counts.
  TPage(const std::string& Decimal, const std::string& Thousand) {
    FormatSettings = FormatSettingsFrom(Decimal.c_str(), Thousand.c_str());
  }

  TOutcome Enter(std::string M, std::string K, std::string P, std::string Q) {
    Fields_ = {std::move(M), std::move(K), std::move(P), std::move(Q)};
    EarlierLines_ = SurfaceMade_;
    Drawn_.clear();
    // Until the command ends, the button gives the results of the last one
    // that did, as that one's: a reader speaks it when the focus comes back
    // from the error box, and a failure may have changed a result already.
    Button_ = LastResults_.empty()
                  ? "Команда не выполнена; результатов ещё нет"
                  : "Команда не выполнена; результаты последней успешной команды:\n" + LastResults_;
    TOutcome Outcome;
    try {
      EnterCommand(*this);
    } catch (const Exception& E) {
      Outcome.Failed = true;
      Outcome.Message = E.Message();
    } catch (const std::exception& E) {
      Outcome.Failed = true;
      Outcome.Message = E.what();
    }
    Outcome.Label5 = Label5_;
    Outcome.Label6 = Label6_;
    Outcome.Drawing = Drawing_;
    Outcome.Button = Button_;
    return Outcome;
  }

  // The drawing as a canvas takes it; a view into the module's memory,
  // good until the next call.
  emscripten::val Pixels() {
    CopyRgba(Box_, Rgba_.data());
    return emscripten::val(emscripten::typed_memory_view(Rgba_.size(), Rgba_.data()));
  }

  // The lines the last command drew, each as its ordinates at x = −100 and
  // x = 100 and the pieces the rasteriser was handed for it ([X1, Y1, X2,
  // Y2] each): what the desktop's recorded table keeps of a command, which
  // the page's tests hold it to.
  emscripten::val Lines() const {
    emscripten::val All = emscripten::val::array();
    for (const TDrawnLine& Line : Drawn_) {
      emscripten::val Pieces = emscripten::val::array();
      for (const TPixelLine& Piece : Line.Pieces) {
        emscripten::val Ends = emscripten::val::array();
        for (const std::int32_t End : {Piece.X1, Piece.Y1, Piece.X2, Piece.Y2})
          Ends.call<void>("push", End);
        Pieces.call<void>("push", Ends);
      }
      emscripten::val One = emscripten::val::object();
      One.set("ya", Line.Ya);
      One.set("yb", Line.Yb);
      One.set("pieces", Pieces);
      All.call<void>("push", One);
    }
    return All;
  }

  // The effects.
  std::string FieldText(int Field) override { return Fields_[static_cast<std::size_t>(Field)]; }
  TPixelBuffer& DrawingSurface(TColor /*Pen*/) override {
    SurfaceMade_ = true;
    return Box_;
  }
  void LineDrawn(const TDrawnLine& Line) override {
    Drawn_.push_back(Line);
    if (Line.Index == 1) Drawing_ = DrawingDescription(Line.Lines, EarlierLines_);
  }
  void AngleWritten(const std::string& Caption) override { Label5_ = Caption; }
  // The command's last effect: it has ended, and the button says its
  // results as they are.
  void CrossingWritten(const std::string& Caption) override {
    Label6_ = Caption;
    LastResults_ = Label5_ + '\n' + Label6_;
    Button_ = LastResults_;
  }

 private:
  std::array<std::string, 4> Fields_;
  TPixelBuffer Box_{517, 384};
  std::vector<std::uint8_t> Rgba_ = std::vector<std::uint8_t>(517 * 384 * 4);
  std::vector<TDrawnLine> Drawn_;
  bool SurfaceMade_ = false;   // a line was drawn before, by any command
  bool EarlierLines_ = false;  // ... before the command under way
  std::string Label5_ = "Label5", Label6_ = "Label5";
  std::string Drawing_ = "Прямые ещё не нарисованы";
  std::string Button_;       // the button's description
  std::string LastResults_;  // of the last command that ended
};

}  // namespace

EMSCRIPTEN_BINDINGS(lines_page) {
  using namespace emscripten;
  value_object<TOutcome>("Outcome")
      .field("failed", &TOutcome::Failed)
      .field("message", &TOutcome::Message)
      .field("label5", &TOutcome::Label5)
      .field("label6", &TOutcome::Label6)
      .field("drawing", &TOutcome::Drawing)
      .field("button", &TOutcome::Button);
  class_<TPage>("Page")
      .constructor<std::string, std::string>()
      .function("enter", &TPage::Enter)
      .function("pixels", &TPage::Pixels)
      .function("lines", &TPage::Lines);
}
