#include "ui/editor/SourceHighlighting.h"

#include <FL/Fl_Text_Buffer.H>

namespace {

// Colours chosen to read well on the black editor and to stay apart for students who see red and
// green alike: the Okabe-Ito hues, lightened for a dark background. Fonts carry meaning as well:
// mnemonics, registers and label definitions are bold, comments slanted, and warnings bold and
// slanted, so that no colour alone tells a warning from correct text.
struct StyleLook {
  unsigned char r, g, b;
  Fl_Font font;
};
constexpr StyleLook kLooks[kSourceStyleCount] = {
    {255, 255, 255, FL_COURIER},            // plain
    {86, 180, 233, FL_COURIER_BOLD},        // mnemonic: sky blue
    {230, 159, 0, FL_COURIER_BOLD},         // register: orange
    {240, 228, 66, FL_COURIER_BOLD},        // label definition: yellow
    {255, 244, 170, FL_COURIER},            // label reference: pale yellow
    {40, 200, 150, FL_COURIER},             // immediate: bluish green
    {225, 145, 195, FL_COURIER},            // address: reddish purple
    {170, 150, 255, FL_COURIER_BOLD},       // directive: violet
    {250, 200, 160, FL_COURIER},            // string: peach
    {150, 150, 150, FL_COURIER_ITALIC},     // comment: grey
    {255, 85, 85, FL_COURIER_BOLD_ITALIC},  // warning: light red
};

}  // namespace

SourceHighlighting::SourceHighlighting(Fl_Text_Display* display)
    : display_(display),
      text_(display->buffer()),
      styles_(new Fl_Text_Buffer()),
      source_(text_, styles_) {
  for (int i = 0; i < kSourceStyleCount; ++i) {
    const StyleLook& look = kLooks[i];
    table_[i] = {fl_rgb_color(look.r, look.g, look.b), look.font, display->textsize(), 0};
  }
  source_.Follow(0, text_->length(), 0);
  styler_.RestyleAll(source_);
  display_->highlight_data(styles_, table_, kSourceStyleCount, kPlainStyle, nullptr, nullptr);
  text_->add_modify_callback(text_modified_cb, this);
}

SourceHighlighting::~SourceHighlighting() {
  text_->remove_modify_callback(text_modified_cb, this);
  delete styles_;
}

void SourceHighlighting::text_modified_cb(int position, int inserted, int deleted, int, const char*,
                                          void* data) {
  // Selection changes come with nothing inserted or deleted.
  if (inserted == 0 && deleted == 0) return;
  SourceHighlighting* self = static_cast<SourceHighlighting*>(data);
  self->source_.Follow(position, inserted, deleted);
  SourceStyler::Range restyled = self->styler_.Restyle(self->source_, position, inserted, deleted);
  self->display_->redisplay_range(restyled.start, restyled.end);
}
