/*
 * Stores each event before raising its signal, because listeners get no arguments and read the
 * position through lastEvent().
 */
#include "engine/ui/PointerTarget.h"

void PointerTarget::OnPointerDown(const PointerEventData& data) {
    lastEvent_ = data;
    onPointerDown.Invoke();
}

void PointerTarget::OnPointerUp(const PointerEventData& data) {
    lastEvent_ = data;
    onPointerUp.Invoke();
}

void PointerTarget::OnPointerClick(const PointerEventData& data) {
    lastEvent_ = data;
    onPointerClick.Invoke();
}
