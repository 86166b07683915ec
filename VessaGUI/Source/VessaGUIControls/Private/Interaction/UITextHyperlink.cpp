/*
 * Makes the links of a rich text clickable, colours the hovered or pressed one and, if asked, lays
 * a child button widget over each link so that focus can reach it. Pointer events record a hovered
 * and a pressed tag index, and RefreshLinkColours turns these into at most one colour override on
 * the text. Tick reads the pointer and the layout again, since either can change which link is
 * hovered. The buttons, called stops, sit in an array parallel to LinkStopTagIndices, and a click
 * on one finds its link through that pairing. UpdateTickNeed must run after a change to anything
 * that makes ticking necessary.
 */
#include "Interaction/UITextHyperlink.h"

#include "Components/UIButton.h"
#include "Core/VessaWidget.h"
#include "Engine/World.h"
#include "Event/VessaPointerEventData.h"
#include "Visuals/VessaText.h"

namespace
{
// Differences up to 0.0001 per axis count as rest, so Tick can skip the hit test for a still
// pointer.
bool UITextHyperlink_Moved(const FVector& A, const FVector& B)
{
	return FMath::Abs(A.X - B.X) > 0.0001 || FMath::Abs(A.Y - B.Y) > 0.0001 || FMath::Abs(A.Z - B.Z) > 0.0001;
}
} // namespace

UUITextHyperlink::UUITextHyperlink()
{
	// Ticking is wanted only for hover tracking and for stops; UpdateTickNeed turns it on.
	SetStartWithTickEnabled(false);
	SkipNativeTransformNotify(StaticClass());
}

// Resolution and needs ------------------------------------------------------------------------

UVessaText* UUITextHyperlink::GetTextVisual() const
{
	// A text set explicitly wins over the visual of the component's own widget. The result is null
	// when neither is there, and callers check for that.
	if (IsValid(TextVisual))
	{
		return TextVisual;
	}
	const UVessaWidget* Widget = GetWidget();
	return IsValid(Widget) ? Cast<UVessaText>(Widget->GetVisual()) : nullptr;
}

bool UUITextHyperlink::WantsLinkStops() const
{
	const UWorld* World = GetWorld();
	// Stops are built only in game worlds, so an editor world gets no extra child widgets.
	return bLinksAreFocusStops && World && World->IsGameWorld() && IsValid(GetWidget());
}

void UUITextHyperlink::UpdateTickNeed()
{
	SetCanExecuteTick((bUseHoverColor && HoverEvent.IsValid()) || (IsEnabled() && WantsLinkStops()));
}

int32 UUITextHyperlink::LinkAt(const FVector& WorldPoint) const
{
	UVessaText* Visual = GetTextVisual();
	return Visual ? Visual->FindHyperlinkIndexByWorldPosition(WorldPoint) : -1;
}

// Stores the point and the layout generation along with the index, so that Tick can later tell
// whether either has changed. Without a hovering pointer nothing is touched, not even the old
// index.
void UUITextHyperlink::ReadHover()
{
	UVessaPointerEventData* Event = HoverEvent.Get();
	UVessaText* Visual = GetTextVisual();
	if (!Event)
	{
		return;
	}
	HoverWorldPoint = Event->WorldPoint;
	if (Visual)
	{
		// The layout has to be current before its generation is read, or Tick would take a pending
		// layout for a new change.
		Visual->UpdateLayoutIfDirty();
		HoverLayoutSerial = Visual->GetLayout().GetGeneration();
	}
	HoveredIndex = LinkAt(HoverWorldPoint);
}

// Colours -------------------------------------------------------------------------------------

void UUITextHyperlink::RefreshLinkColours()
{
	UVessaText* Visual = GetTextVisual();
	int32 ChosenIndex = -1;
	FColor ChosenColour;
	// A press wins over a hover: with link 2 pressed and link 5 hovered, only link 2 is coloured.
	if (bUsePressedColor && PressedIndex >= 0)
	{
		ChosenIndex = PressedIndex;
		ChosenColour = PressedColor;
	}
	else if (bUseHoverColor && HoveredIndex >= 0)
	{
		ChosenIndex = HoveredIndex;
		ChosenColour = HoverColor;
	}
	// Without a text nothing can be coloured, but an override left on an earlier text is still
	// removed below.
	if (!Visual)
	{
		ChosenIndex = -1;
	}
	UVessaText* Coloured = ColouredVisual.Get();
	// The text coloured last time may not be the current one, so it is remembered separately. If
	// the same link stays chosen, its override is simply set again without clearing it first.
	if (Coloured && ColouredIndex >= 0 && (Coloured != Visual || ColouredIndex != ChosenIndex))
	{
		Coloured->ClearTagColorOverride(ColouredIndex);
	}
	ColouredVisual.Reset();
	ColouredIndex = -1;
	if (ChosenIndex >= 0)
	{
		Visual->SetTagColorOverride(ChosenIndex, ChosenColour);
		ColouredVisual = Visual;
		ColouredIndex = ChosenIndex;
	}
}

// Pointer -------------------------------------------------------------------------------------

bool UUITextHyperlink::OnPointerClick_Implementation(UVessaPointerEventData* EventData)
{
	UVessaText* Visual = GetTextVisual();
	if (!Visual || !IsValid(EventData))
	{
		return true;
	}
	// A click on a link is used up here; only a miss is governed by
	// bAllowEventBubbleUpWhenNoLinkHit.
	if (Visual->TryClickHyperlinkAtWorldPosition(EventData->GetWorldPointInPlane()))
	{
		return false;
	}
	return bAllowEventBubbleUpWhenNoLinkHit;
}

bool UUITextHyperlink::OnPointerEnter_Implementation(UVessaPointerEventData* EventData)
{
	HoverEvent = IsValid(EventData) ? EventData : nullptr;
	// ReadHover leaves the index alone when there is no event, so it is cleared beforehand.
	HoveredIndex = -1;
	ReadHover();
	RefreshLinkColours();
	UpdateTickNeed();
	return true;
}

bool UUITextHyperlink::OnPointerExit_Implementation(UVessaPointerEventData* EventData)
{
	// Another pointer leaving says nothing about the one that hovers.
	if (IsValid(EventData) && EventData != HoverEvent.Get())
	{
		return true;
	}
	HoveredIndex = -1;
	// The event must be gone before UpdateTickNeed, which reads it to decide whether ticking can
	// stop.
	HoverEvent.Reset();
	RefreshLinkColours();
	UpdateTickNeed();
	return true;
}

bool UUITextHyperlink::OnPointerDown_Implementation(UVessaPointerEventData* EventData)
{
	PressedIndex = IsValid(EventData) ? LinkAt(EventData->GetWorldPointInPlane()) : -1;
	RefreshLinkColours();
	return true;
}

bool UUITextHyperlink::OnPointerUp_Implementation(UVessaPointerEventData* EventData)
{
	(void)EventData;
	PressedIndex = -1;
	RefreshLinkColours();
	return true;
}

// Tick ----------------------------------------------------------------------------------------

void UUITextHyperlink::Tick(float DeltaTime)
{
	Super::Tick(DeltaTime);
	// Links move when the text is laid out again, so the stops are brought into line on each tick.
	if (WantsLinkStops())
	{
		RebuildLinkStops();
	}
	UVessaPointerEventData* Event = HoverEvent.Get();
	UVessaText* Visual = GetTextVisual();
	// No pointer hovers, or its event object is gone; ticking then goes on only for the stops.
	if (!Event)
	{
		UpdateTickNeed();
		return;
	}
	int32 Serial = HoverLayoutSerial;
	if (Visual)
	{
		Visual->UpdateLayoutIfDirty();
		Serial = Visual->GetLayout().GetGeneration();
	}
	const FVector Point = Event->WorldPoint;
	const bool bSerialChanged = Serial != HoverLayoutSerial;
	// Neither the layout nor the pointer has moved, so the link under the pointer is the same.
	if (!bSerialChanged && !UITextHyperlink_Moved(Point, HoverWorldPoint))
	{
		return;
	}
	HoverWorldPoint = Point;
	HoverLayoutSerial = Serial;
	// A new layout may have dropped the pressed link's tag, and its colour with it.
	if (bSerialChanged && PressedIndex >= 0 && PressedIndex == ColouredIndex)
	{
		FColor Unused;
		UVessaText* Coloured = ColouredVisual.Get();
		if (!Coloured || !Coloured->GetTagColorOverride(ColouredIndex, Unused))
		{
			// Forgetting the press keeps a link that now has this index from being coloured as
			// pressed.
			PressedIndex = -1;
		}
	}
	const int32 Hovered = LinkAt(Point);
	// After a new layout the colours are set again even for the same index, because the tag may
	// have lost its override.
	if (Hovered == HoveredIndex && !bSerialChanged)
	{
		return;
	}
	HoveredIndex = Hovered;
	RefreshLinkColours();
}

// Link stops ----------------------------------------------------------------------------------

void UUITextHyperlink::RebuildLinkStops()
{
	UVessaText* Visual = GetTextVisual();
	// The stops are children of the text's widget, which need not be the widget this component
	// sits on.
	UVessaWidget* TextWidget = Visual ? Visual->GetWidget() : nullptr;
	if (!WantsLinkStops() || !IsValid(TextWidget))
	{
		DestroyLinkStops();
		return;
	}
	// These are positions in the tag array, not a count of links. If tags 0 and 2 are links the
	// array holds 0 and 2, and the second stop belongs to tag 2.
	TArray<int32> LinkIndices;
	TArray<FName> LinkNames;
	const TArray<FVessaUIText_RichTextCustomTag>& Tags = Visual->GetRichTextCustomTagArray();
	for (int32 Index = 0; Index < Tags.Num(); ++Index)
	{
		if (Tags[Index].bHyperlink)
		{
			LinkIndices.Add(Index);
			LinkNames.Add(Tags[Index].TagName);
		}
	}

	bool bChanged = false;
	// Going backwards keeps RemoveAt from shifting entries still to be visited. Stops under
	// another parent, as after a change of text, are destroyed and made anew below.
	for (int32 Index = LinkStops.Num() - 1; Index >= 0; --Index)
	{
		UVessaWidget* Stop = LinkStops[Index];
		if (IsValid(Stop) && Stop->GetParent() == TextWidget)
		{
			continue;
		}
		if (IsValid(Stop))
		{
			Stop->DestroyWidget();
		}
		LinkStops.RemoveAt(Index);
		bChanged = true;
	}
	while (LinkStops.Num() > LinkIndices.Num())
	{
		UVessaWidget* Stop = LinkStops.Pop();
		if (IsValid(Stop))
		{
			Stop->DestroyWidget();
		}
		bChanged = true;
	}
	while (LinkStops.Num() < LinkIndices.Num())
	{
		UVessaWidget* Stop = NewObject<UVessaWidget>(this);
		Stop->SetRaycastable(EVessaWidgetRaycastableType::Disabled);
		Stop->SetIgnoreLayout(true);
		UUIButton* Button = Stop->AddComponent<UUIButton>();
		// The lambda holds weak pointers, so it does not keep either object alive. It passes the
		// stop and no tag index, because the link a stop stands for can change later.
		Button->OnClickNative.AddLambda([WeakThis = TWeakObjectPtr<UUITextHyperlink>(this), WeakStop = TWeakObjectPtr<UVessaWidget>(Stop)]() {
			if (UUITextHyperlink* Self = WeakThis.Get())
			{
				Self->ClickLinkOfStop(WeakStop.Get());
			}
		});
		Stop->SetParent(TextWidget);
		// Anchors and pivot in the middle make the stop's position an offset from the centre of
		// the text widget, which is what the placement below computes.
		Stop->SetAnchorMin(FVector2D(0.5, 0.5));
		Stop->SetAnchorMax(FVector2D(0.5, 0.5));
		Stop->SetPivot(FVector2D(0.5, 0.5));
		UVessaWidget::RegisterHierarchy(Stop);
		LinkStops.Add(Stop);
		bChanged = true;
	}
	// By now there are as many stops as links, so one index serves the stops, the names and the
	// tag indices.
	if (bChanged || LinkIndices != LinkStopTagIndices)
	{
		for (int32 Index = 0; Index < LinkStops.Num(); ++Index)
		{
			if (IsValid(LinkStops[Index]))
			{
				LinkStops[Index]->SetDisplayName(FString::Printf(TEXT("Link_%s"), *LinkNames[Index].ToString()));
			}
		}
	}
	LinkStopTagIndices = LinkIndices;

	const FVector2D LocalCentre = TextWidget->GetLocalSpaceCenter();
	for (int32 Index = 0; Index < LinkStops.Num(); ++Index)
	{
		UVessaWidget* Stop = LinkStops[Index];
		if (!IsValid(Stop))
		{
			continue;
		}
		FVessaTextLocalBox Box;
		const bool bFound = Visual->GetHyperlinkBounds(LinkStopTagIndices[Index], Box);
		if (bFound)
		{
			// A box from x 10 to 30 in a text whose centre is at 50 gives a position of 20 - 50 =
			// -30 and a width of 20.
			const FVector2D Centre = FVector2D((Box.Min.X + Box.Max.X) * 0.5, (Box.Min.Y + Box.Max.Y) * 0.5) - LocalCentre;
			const FVector2D Size(Box.Max.X - Box.Min.X, Box.Max.Y - Box.Min.Y);
			const FVector2D Position = Stop->GetAnchoredPosition();
			// This runs on each tick, so the stop is written only when it is off by more than
			// 0.01.
			if (FMath::Abs(Position.X - Centre.X) > 0.01 || FMath::Abs(Position.Y - Centre.Y) > 0.01 || FMath::Abs(Stop->GetWidth() - Size.X) > 0.01
				|| FMath::Abs(Stop->GetHeight() - Size.Y) > 0.01)
			{
				Stop->SetAnchoredPositionAndSizeDelta(Centre, Size);
			}
		}
		// A link without bounds keeps its stop, but inactive, until bounds are found again.
		Stop->SetWidgetActive(bFound);
	}
}

void UUITextHyperlink::DestroyLinkStops()
{
	// The members are emptied before the first widget is destroyed, so code that runs during the
	// destruction finds no half-removed stops.
	const TArray<TObjectPtr<UVessaWidget>> Stops = LinkStops;
	LinkStops.Reset();
	LinkStopTagIndices.Reset();
	for (UVessaWidget* Stop : Stops)
	{
		if (IsValid(Stop))
		{
			Stop->DestroyWidget();
		}
	}
}

void UUITextHyperlink::ClickLinkOfStop(UVessaWidget* Stop)
{
	// A stop that is null or no longer listed is ignored.
	const int32 Index = Stop ? LinkStops.IndexOfByKey(Stop) : INDEX_NONE;
	UVessaText* Visual = GetTextVisual();
	if (Index != INDEX_NONE && LinkStopTagIndices.IsValidIndex(Index) && Visual)
	{
		Visual->ClickHyperlink(LinkStopTagIndices[Index]);
	}
}

UVessaWidget* UUITextHyperlink::GetLinkStop(int32 InTagIndex) const
{
	for (int32 Index = 0; Index < LinkStops.Num() && Index < LinkStopTagIndices.Num(); ++Index)
	{
		if (LinkStopTagIndices[Index] == InTagIndex && IsValid(LinkStops[Index]))
		{
			return LinkStops[Index];
		}
	}
	return nullptr;
}

// Setters -------------------------------------------------------------------------------------

void UUITextHyperlink::SetTextVisual(UVessaText* Value)
{
	// Both indices refer to tags of the old text. With them cleared, RefreshLinkColours takes the
	// override off that text.
	HoveredIndex = -1;
	PressedIndex = -1;
	RefreshLinkColours();
	TextVisual = Value;
	if (UVessaText* Visual = GetTextVisual())
	{
		Visual->SetRaycastTarget(true);
	}
}

void UUITextHyperlink::SetUseHoverColor(bool Value)
{
	if (bUseHoverColor != Value)
	{
		bUseHoverColor = Value;
		// Tick may not have followed the pointer while the hover colour was off, so the hovered
		// link is read afresh.
		ReadHover();
		RefreshLinkColours();
	}
	UpdateTickNeed();
}

void UUITextHyperlink::SetHoverColor(FColor Value)
{
	if (HoverColor != Value)
	{
		HoverColor = Value;
		RefreshLinkColours();
	}
}

void UUITextHyperlink::SetUsePressedColor(bool Value)
{
	if (bUsePressedColor != Value)
	{
		bUsePressedColor = Value;
		RefreshLinkColours();
	}
}

void UUITextHyperlink::SetPressedColor(FColor Value)
{
	if (PressedColor != Value)
	{
		PressedColor = Value;
		RefreshLinkColours();
	}
}

void UUITextHyperlink::SetLinksAreFocusStops(bool Value)
{
	if (bLinksAreFocusStops == Value)
	{
		return;
	}
	bLinksAreFocusStops = Value;
	// Stops are built at once instead of on the next tick; where they are not wanted, existing
	// ones go.
	if (WantsLinkStops())
	{
		RebuildLinkStops();
	}
	else
	{
		DestroyLinkStops();
	}
	UpdateTickNeed();
}

// Lifecycle -----------------------------------------------------------------------------------

void UUITextHyperlink::OnEnable()
{
	Super::OnEnable();
	if (UVessaText* Visual = GetTextVisual())
	{
		Visual->SetRaycastTarget(true);
	}
	UpdateTickNeed();
}

void UUITextHyperlink::OnDisable()
{
	Super::OnDisable();
	HoveredIndex = -1;
	PressedIndex = -1;
	HoverEvent.Reset();
	RefreshLinkColours();
	UpdateTickNeed();
}

void UUITextHyperlink::OnUnregister()
{
	// Removed from its widget, the component takes its stops along; when the whole widget goes,
	// the stops go with it as its children.
	const UVessaWidget* Widget = GetWidget();
	if (IsValid(Widget) && !Widget->GetAllComponents().Contains(this))
	{
		DestroyLinkStops();
	}
	else
	{
		LinkStops.Reset();
		LinkStopTagIndices.Reset();
	}
	Super::OnUnregister();
}
