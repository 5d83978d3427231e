// Looks of other widget families reached through the readout dispatchers. They draw nothing
// until their own routines replace these bodies.
#include "compositor/widgets/metric_readout.h"
#include "compositor/widgets/speedometer.h"

namespace corvanta::compositor::drawing {

// The empty body returns nothing, so a caller gets no sign that the target was left untouched, and
// whatever was already on the frame stays. Leaving the parameters unnamed keeps the full signature
// without unused-parameter warnings.
void draw_metric_gradient_ring(DrawTarget&, const RectF&, std::string_view, std::string_view, std::string_view, Rgba,
                               float, float, const ElementStyleContext&, bool, bool, bool) {}
void draw_metric_cyberpunk(DrawTarget&, const RectF&, std::string_view, std::string_view, std::string_view, float, float,
                           const ElementStyleContext&, bool, bool, bool) {}
void draw_metric_editorial(DrawTarget&, const RectF&, layout::OverlayType, std::string_view, std::string_view,
                           std::string_view, float, float, const ElementStyleContext&) {}
// The optional sits between the three texts and the two floats. Overloads are told apart by
// parameter types and their order, so changing either here defines a different function.
void draw_metric_race_broadcast(DrawTarget&, const RectF&, layout::OverlayType, std::string_view, std::string_view,
                                std::string_view, std::optional<std::string_view>, float, float,
                                const ElementStyleContext&) {}

namespace speedometer {
// The nested namespace separates this from the metric looks above. A real body has to take this
// one's place, since a second definition with the same signature breaks the one-definition rule.
void draw_gradient_ring(DrawTarget&, const RectF&, std::string_view, std::string_view, float, float,
                        const ElementStyleContext&, bool, std::optional<std::string_view>, bool) {}
void draw_segmented_led(DrawTarget&, const RectF&, std::string_view, std::string_view, float, float,
                        const ElementStyleContext&, std::optional<std::string_view>, bool) {}
void draw_cyberpunk(DrawTarget&, const RectF&, std::string_view, std::string_view, float, float,
                    const ElementStyleContext&, bool, std::optional<std::string_view>, bool) {}
}  // namespace speedometer

}  // namespace corvanta::compositor::drawing
