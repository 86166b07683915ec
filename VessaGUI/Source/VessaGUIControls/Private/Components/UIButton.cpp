/*
 * Turns pointer events into hover, press, release, double-click and click broadcasts, native
 * listeners first. Pressing pointers are remembered by user and pointer, so a press is announced
 * for the first one and a release for the last. Helpers choose whether the down, the up or the
 * click event activates the button, and RaiseClick carries out the click in each case.
 */
#include "Components/UIButton.h"

#include "Core/VessaWidget.h"
#include "Event/VessaPointerDownUpInterface.h"
#include "Event/VessaPointerEventData.h"
#include "VessaUIInputHelpers.h"

UUIButton::UUIButton() : OnClick(EVessaUIEventDelegateParameterType::Empty)
{
	SkipNativeTick(StaticClass());
	SkipNativeTransformNotify(StaticClass());
}

bool UUIButton::OnPointerEnter_Implementation(UVessaPointerEventData* EventData)
{
	const bool bResult = Super::OnPointerEnter_Implementation(EventData);
	OnHoveredNative.Broadcast();
	OnHoveredBP.Broadcast();
	return bResult;
}

bool UUIButton::OnPointerExit_Implementation(UVessaPointerEventData* EventData)
{
	const bool bResult = Super::OnPointerExit_Implementation(EventData);
	OnUnhoveredNative.Broadcast();
	OnUnhoveredBP.Broadcast();
	return bResult;
}

bool UUIButton::OnPointerDown_Implementation(UVessaPointerEventData* EventData)
{
	if (!IsPointerButtonAccepted(EventData))
	{
		// The result says whether the event may bubble, so a press with a button not accepted here
		// goes on to the parents.
		return true;
	}
	const bool bResult = Super::OnPointerDown_Implementation(EventData);
	if (!IsInteractable())
	{
		return bResult;
	}
	const TPair<int32, int32> Key = MakeUserPointerKey(EventData);
	// If a pointer's up never arrived, its old entry would keep bFirst false. Removing it first
	// lets the new down count as a press again.
	ButtonPressingPointers.Remove(Key);
	const bool bFirst = ButtonPressingPointers.Num() == 0;
	ButtonPressingPointers.Add(Key);
	bButtonPressed = true;
	if (bFirst)
	{
		OnPressedNative.Broadcast();
		OnPressedBP.Broadcast();
		if (ShouldActivateOnDown(EventData))
		{
			RaiseClick(EventData);
		}
	}
	return bResult;
}

bool UUIButton::OnPointerUp_Implementation(UVessaPointerEventData* EventData)
{
	// Runs before the checks below, so a press ends even if the button was disabled meanwhile.
	// With two fingers down, the first up leaves one entry and gives false, the second gives true;
	// an up without a press gives false.
	const bool bLast = ButtonPressingPointers.Remove(MakeUserPointerKey(EventData)) > 0 && ButtonPressingPointers.Num() == 0;
	bButtonPressed = ButtonPressingPointers.Num() > 0;
	const bool bAccepted = IsPointerButtonAccepted(EventData);
	const bool bResult = Super::OnPointerUp_Implementation(EventData);
	if (bLast)
	{
		OnReleasedNative.Broadcast();
		OnReleasedBP.Broadcast();
	}
	// Asked after the release broadcast, so a listener that disables the button there also
	// prevents the click.
	if (bAccepted && IsInteractable() && ShouldActivateOnUp(EventData) && ButtonPressingPointers.Num() == 0)
	{
		RaiseClick(EventData);
	}
	return bAccepted ? bResult : true;
}

bool UUIButton::OnPointerClick_Implementation(UVessaPointerEventData* EventData)
{
	if (!IsPointerButtonAccepted(EventData))
	{
		return true;
	}
	// Another finger still down holds the click back.
	if (IsInteractable() && ShouldActivateOnClick(EventData) && ButtonPressingPointers.Num() == 0)
	{
		RaiseClick(EventData);
	}
	return AllowEventBubbleUp;
}

bool UUIButton::OnPointerDoubleClick_Implementation(UVessaPointerEventData* EventData)
{
	if (!IsPointerButtonAccepted(EventData))
	{
		return true;
	}
	// The event system sends the second press of a pair as a double click; it is a press too.
	if (!IsInteractable())
	{
		return IVessaPointerDownUpInterface::Execute_OnPointerDown(this, EventData);
	}
	OnDoubleClickNative.Broadcast();
	OnDoubleClickBP.Broadcast();
	// A listener may have destroyed the button or its widget, so both are checked before the press
	// is passed on.
	if (IsValid(this) && IsValid(GetWidget()))
	{
		return IVessaPointerDownUpInterface::Execute_OnPointerDown(this, EventData);
	}
	return AllowEventBubbleUp;
}

void UUIButton::RaiseClick(UVessaPointerEventData* EventData)
{
	// A listener can raise another click from inside this one; restoring the previous data lets
	// the outer click's remaining listeners see their own event.
	const TWeakObjectPtr<UVessaPointerEventData> Previous = CurrentClickEventData;
	CurrentClickEventData = EventData;
	// The clicking user feels it, not the button's owner: a second player's click rumbles their pad.
	PlayClickFeedback(EventData);
	OnClickNative.Broadcast();
	OnClickBP.Broadcast();
	OnClick.FireEvent();
	CurrentClickEventData = Previous;
}
