#include "app/message/style_message.h"
#include "every_message.h"

namespace corvanta::app::testing {

// Read from the message tables themselves, one value per variant: the top-level ones (the style
// wrapper with its default edit among them), then every style edit and every row of
// the generic ones.
void append_top_level_messages(std::vector<Message>& all) {
#define CV_VARIANT(N, ...) all.push_back(Message::N{});
#include "app/message/message_list.inc"
#undef CV_VARIANT
#define CV_VARIANT(N, ...) all.push_back(StyleMessage::N{});
#include "app/message/style_fields.inc"
#undef CV_VARIANT
#define CV_TOGGLE(N, ...) all.push_back(StyleMessage::Toggle{StyleToggle::N});
#define CV_CHOICE(N, ...) all.push_back(StyleMessage::Choose{StyleChoice::N});
#define CV_NUMBER(N, ...) all.push_back(StyleMessage::Number{StyleNumber::N});
#define CV_LEVEL(N, ...) all.push_back(StyleMessage::Level{StyleLevel::N});
#define CV_TEXT(N, ...) all.push_back(StyleMessage::Text{StyleText::N});
#define CV_COLOUR(N, ...) \
    all.push_back(StyleMessage::Colour{StyleColour::N}), all.push_back(StyleMessage::PickColour{StyleColour::N});
#include "app/message/style_rows.inc"
}

}  // namespace corvanta::app::testing
