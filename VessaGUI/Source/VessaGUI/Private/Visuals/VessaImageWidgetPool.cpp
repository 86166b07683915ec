/*
 * Keeps a caller's array of sprite widgets at a requested length and shows a single frame or an
 * animated sequence on one of them. Resize creates and destroys the widgets, EnsureSpriteVisual
 * supplies the visual that ShowFrames takes. Nothing is stored here: the array belongs to the
 * caller and the sequence player is a component of the widget.
 */
#include "Visuals/VessaImageWidgetPool.h"

#include "Assets/VessaUISpriteData_BaseObject.h"
#include "Core/VessaWidget.h"
#include "Engine/World.h"
#include "Library/VessaImageSequencePlayer.h"
#include "Visuals/VessaSprite.h"

namespace VessaImageWidgetPool
{
namespace
{
UVessaWidget* MakePoolWidget(UVessaWidget* Owner)
{
	// The transient flag keeps pooled widgets out of saved packages.
	UVessaWidget* Widget = NewObject<UVessaWidget>(Owner->GetOuter(), UVessaWidget::StaticClass(), NAME_None, RF_Transient);
	Widget->SetParent(Owner, false);
	Widget->CreateNewVisual(UVessaSprite::StaticClass());
	return Widget;
}
}

void Resize(UVessaWidget* Owner, TArray<UVessaWidget*>& Pool, int32 Count)
{
	// With a negative count the loop below would go on to pop from an empty array.
	Count = FMath::Max(Count, 0);
	while (Pool.Num() > Count)
	{
		UVessaWidget* Last = Pool.Pop();
		if (IsValid(Last)) Last->DestroyWidget();
	}
	// A widget destroyed from outside (with its parent's children, by a script) would leave its
	// placement without an image for as long as the count stays the same.
	for (UVessaWidget*& Widget : Pool)
	{
		if (!IsValid(Widget)) Widget = MakePoolWidget(Owner);
	}
	while (Pool.Num() < Count)
	{
		Pool.Add(MakePoolWidget(Owner));
	}
}

UVessaSpriteBase* EnsureSpriteVisual(UVessaWidget* Widget)
{
	if (UVessaSpriteBase* Visual = Cast<UVessaSpriteBase>(Widget->GetVisual())) return Visual;
	return Cast<UVessaSpriteBase>(Widget->CreateNewVisual(UVessaSprite::StaticClass()));
}

void ShowFrames(UVessaWidget* Widget, UVessaSpriteBase* Visual, const TArray<TObjectPtr<UVessaUISpriteData_BaseObject>>& Frames, float Fps)
{
	UUISpriteSequencePlayer* Player = Widget->GetComponent<UUISpriteSequencePlayer>();
	if (Frames.Num() < 2)
	{
		// Passing false leaves the widget's size alone, even when the frame has another size.
		if (Visual) Visual->SetSprite(Frames.IsEmpty() ? nullptr : Frames[0].Get(), false);
		if (IsValid(Player)) Player->DestroyComponent();
		return;
	}
	if (!IsValid(Player))
	{
		Player = Widget->AddComponent<UUISpriteSequencePlayer>();
		if (!Player) return;
		Player->SetSnapSpriteSize(false);
	}
	TArray<UVessaUISpriteData_BaseObject*> Sequence;
	Sequence.Reserve(Frames.Num());
	for (const TObjectPtr<UVessaUISpriteData_BaseObject>& Frame : Frames) Sequence.Add(Frame.Get());
	// Sequence and rate are set on every call with several frames, so a player left from an
	// earlier call gets the new ones.
	Player->SetSpriteSequence(Sequence);
	Player->SetFps(Fps);
	UWorld* World = Widget->GetWorld();
	if (World && World->IsGameWorld()) Player->Play();
}
} // namespace VessaImageWidgetPool
