#pragma once
// The child widgets a text keeps for the images it places inline (rich-text images, emoji): one
// transient widget with a sprite visual per placement, showing one frame or playing several.
#include "CoreMinimal.h"
#include "UObject/ObjectPtr.h"

class UVessaSpriteBase;
class UVessaUISpriteData_BaseObject;
class UVessaWidget;

namespace VessaImageWidgetPool
{
// Destroys widgets from the end, or appends new children of Owner, until Pool holds Count; a
// pooled widget destroyed meanwhile is replaced by a new one.
void Resize(UVessaWidget* Owner, TArray<UVessaWidget*>& Pool, int32 Count);
// The widget's sprite visual, made when it has none.
UVessaSpriteBase* EnsureSpriteVisual(UVessaWidget* Widget);
// No frame: the default sprite; one: that frame; more: played by the widget's sprite sequence
// player at Fps (started only in a game world). Fewer than two remove a live player.
void ShowFrames(UVessaWidget* Widget, UVessaSpriteBase* Visual, const TArray<TObjectPtr<UVessaUISpriteData_BaseObject>>& Frames, float Fps);
} // namespace VessaImageWidgetPool
