#pragma once
// An element that receives pointer presses, releases and clicks.
//
// Routing (UiPointerRouter): a press goes to the topmost Graphic under the pointer that is a
// raycast target; from that Graphic's object the press goes up the hierarchy to the first active,
// enabled PointerTarget. A raycast target with no PointerTarget above it still takes the press,
// so nothing behind it gets it. The release goes to the target that took the press, wherever
// the pointer is then; a click follows the release when the pointer is released over the same
// target. Order: OnPointerUp, then OnPointerClick.
//
// A press the UI takes stays with the UI; the objects of the scene under the pointer get it only
// when it met no raycast target, or a target that shares its presses (an input surface over the
// whole screen, which every press reaches).
//
// The virtuals raise the matching events; scenes bind game handlers to the events, derived
// classes (Button) override the virtuals.
#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/ui/PointerEventData.h"

class PointerTarget : public Component {
public:
    Event<> onPointerDown;
    Event<> onPointerUp;
    Event<> onPointerClick;
    // Presses taken here also reach the scene's object under the pointer (OnMouseDown).
    bool sharesPressWithScene = false;

    virtual void OnPointerDown(const PointerEventData& data);
    virtual void OnPointerUp(const PointerEventData& data);
    virtual void OnPointerClick(const PointerEventData& data);

    // The last event delivered here (for handlers that want the position).
    const PointerEventData& lastEvent() const { return lastEvent_; }

protected:
    PointerEventData lastEvent_;
};
