/*
 * Hands the queued motions to the inspector's animator in order, picking one of four calls by
 * whether a motion springs or eases and whether it names an element.
 */
#include "app/edits/document_edit.h"

namespace corvanta::app::edits {

void DocumentEdit::play_motions(UiAnimations& animations) const {
    for (const Motion& m : motions_) {
        if (m.item) {
            if (m.spring)
                animations.spring_element_to(m.key, *m.item, m.target, m.start);
            else
                animations.ease_element_to(m.key, *m.item, m.target, m.start);
        } else if (m.spring) {
            animations.spring_to(m.key, m.target, m.start);
        } else {
            animations.ease_to(m.key, m.target, m.start);
        }
    }
}

}  // namespace corvanta::app::edits
