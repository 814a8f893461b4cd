#include "content/scenes/WarmUp.h"

#include "content/art/LogoPainter.h"

void WarmUp::Update() {
    // A frame the logo has finished in has had its share already.
    if (Done() || (after && !after->Done())) return;
    if (steps[next_]()) ++next_;
}
