/*
 * Drives a Niagara element from pointer events and from a progress value reaching full. The
 * pointer handlers and Tick all go through Fire, which looks the element up anew and carries out
 * the chosen action. Click and enter store the pointer position that Fire later uses, with the
 * element's centre as the fallback until one is known. Progress is reached by reflection: Tick
 * polls a float property, and a click can raise it through a setter function.
 */
#include "VessaNiagaraTrigger.h"

#include "Core/VessaWidget.h"
#include "Event/VessaPointerEventData.h"
#include "UObject/Class.h"
#include "UObject/UnrealType.h"
#include "VessaNiagaraSystem.h"

#include <cstdlib>

// Tick polls the progress value, so a bar that fills while the game is paused is still noticed.
UVessaNiagaraTrigger::UVessaNiagaraTrigger()
{
	bTickEvenWhenPaused = true;
}

// Depth-first search in which a widget's own visual wins over its children. Children are sorted
// first, so the hit among several systems follows their sorted order.
UVessaNiagaraSystem* UVessaNiagaraTrigger::FindSystemInWidget(UVessaWidget* Widget)
{
	if (!Widget) return nullptr;
	if (UVessaNiagaraSystem* Found = Cast<UVessaNiagaraSystem>(Widget->GetVisual())) return Found;
	Widget->EnsureChildrenSorted();
	for (UVessaWidget* Child : Widget->GetChildren())
		if (UVessaNiagaraSystem* Found = FindSystemInWidget(Child)) return Found;
	return nullptr;
}

// A set SystemWidget replaces the own widget as the start; if no system is found under it, the own
// widget is not tried.
UVessaNiagaraSystem* UVessaNiagaraTrigger::FindSystem() const
{
	return FindSystemInWidget(SystemWidget ? SystemWidget.Get() : GetWidget());
}

// Searches from the root of the hierarchy, so the named widget need not lie below this one. Case
// is ignored when the root's own name is tested.
UVessaWidget* UVessaNiagaraTrigger::FindWidgetByName(FName Name) const
{
	UVessaWidget* Own = GetWidget();
	if (!Own || Name.IsNone()) return nullptr;
	UVessaWidget* Root = Own->GetRootWidgetInHierarchy();
	UVessaWidget* Start = IsValid(Root) ? Root : Own;
	const FString Text = Name.ToString();
	if (Start->GetDisplayName().Equals(Text, ESearchCase::IgnoreCase)) return Start;
	return Start->FindChildByDisplayName(Text, true);
}

// Gives the pointer in the element's plane, relative to its pivot. Zero, the pivot itself, is
// returned without an element or event.
FVector2D UVessaNiagaraTrigger::GetPointerLocalPosition(const UVessaPointerEventData* EventData) const
{
	UVessaNiagaraSystem* Element = FindSystem();
	UVessaWidget* Owner = Element ? Element->GetWidget() : nullptr;
	if (!Owner || !EventData) return FVector2D::ZeroVector;
	const FVector Local = Owner->GetWorldTransform().InverseTransformPosition(EventData->WorldPoint);
	return FVector2D(Local.Y, Local.Z);
}

UVessaWidget* UVessaNiagaraTrigger::FindProgressWidget() const
{
	return ProgressWidget ? ProgressWidget.Get() : FindWidgetByName(ProgressWidgetName);
}

bool UVessaNiagaraTrigger::ReadProgressPercent(float& OutValue) const
{
	UVessaWidget* Progress = FindProgressWidget();
	if (!Progress) return false;
	// Only a float can be read as one: another type under that name is no progress value.
	const FFloatProperty* Percent = CastField<FFloatProperty>(Progress->GetClass()->FindPropertyByName(FName(TEXT("Percent"))));
	if (!Percent) return false;
	OutValue = Percent->GetPropertyValue_InContainer(Progress);
	return true;
}

void UVessaNiagaraTrigger::Fire(EVessaNiagaraTriggerAction InAction)
{
	UVessaNiagaraSystem* Element = FindSystem();
	if (!Element) return;
	FVector2D Centre = FVector2D::ZeroVector;
	if (UVessaWidget* Owner = Element->GetWidget())
	{
		const FVector2D Pivot = Owner->GetPivot();
		// Measured from the pivot: a 200 by 100 element with pivot (0, 1) has its centre at (100,
		// -50).
		Centre = FVector2D((0.5 - Pivot.X) * Owner->GetWidth(), (0.5 - Pivot.Y) * Owner->GetHeight());
	}
	const FVector2D Pointer = bPointerKnown ? PointerPosition : Centre;
	switch (InAction)
	{
	case EVessaNiagaraTriggerAction::None: break;
	case EVessaNiagaraTriggerAction::BurstAtPointer: Element->BurstAt(Pointer); break;
	case EVessaNiagaraTriggerAction::BurstAtCentre: Element->BurstAt(Centre); break;
	case EVessaNiagaraTriggerAction::BurstToTarget:
		Element->BurstTo(FlightTarget ? FlightTarget.Get() : FindWidgetByName(FlightTargetName), Pointer);
		break;
	case EVessaNiagaraTriggerAction::Activate: Element->Activate(false); break;
	case EVessaNiagaraTriggerAction::Deactivate: Element->Deactivate(); break;
	case EVessaNiagaraTriggerAction::Restart: Element->Activate(true); break;
	}
}

bool UVessaNiagaraTrigger::OnPointerClick_Implementation(UVessaPointerEventData* EventData)
{
	if (EventData)
	{
		PointerPosition = GetPointerLocalPosition(EventData);
		bPointerKnown = true;
	}
	Fire(OnClick);
	float Value = 0.0f;
	if (ClickAddsProgress > 0.0f && ReadProgressPercent(Value))
	{
		// A full bar starts again at 0 and any other value is capped: with a step of 0.1, 0.95
		// goes to 1, and the next click to 0.
		const float NewValue = Value >= 1.0f ? 0.0f : FMath::Min(Value + ClickAddsProgress, 1.0f);
		UVessaWidget* Progress = FindProgressWidget();
		UFunction* SetPercent = Progress ? Progress->FindFunction(FName(TEXT("SetPercent"))) : nullptr;
		// Called only with the one float it must take; any other signature is no setter.
		FFloatProperty* Param = nullptr;
		if (SetPercent && SetPercent->NumParms == 1 && !SetPercent->GetReturnProperty())
		{
			// A function's own properties can include locals, so only those flagged as parameters
			// count.
			for (FProperty* P : SetPercent->GetOwnProperties())
				if (P->HasAnyPropertyFlags(CPF_Parm)) Param = CastField<FFloatProperty>(P);
		}
		if (Param)
		{
			void* Parms = std::calloc(1, FMath::Max<size_t>(SetPercent->ParmsSize, sizeof(float)));
			// Without memory for the one argument the bar is left as it was.
			if (!Parms) return true;
			Param->SetPropertyValue_InContainer(Parms, NewValue);
			Progress->ProcessEvent(SetPercent, Parms);
			std::free(Parms);
		}
	}
	return true;
}

bool UVessaNiagaraTrigger::OnPointerEnter_Implementation(UVessaPointerEventData* EventData)
{
	if (EventData)
	{
		PointerPosition = GetPointerLocalPosition(EventData);
		bPointerKnown = true;
	}
	Fire(OnEnter);
	return true;
}

// The stored position is left alone, so a burst on exit starts from the last enter or click point.
bool UVessaNiagaraTrigger::OnPointerExit_Implementation(UVessaPointerEventData*)
{
	Fire(OnExit);
	return true;
}

void UVessaNiagaraTrigger::Tick(float DeltaTime)
{
	Super::Tick(DeltaTime);
	float Value = 0.0f;
	if (!ReadProgressPercent(Value)) return;
	const bool bFull = Value >= 0.9999f;
	// Fires on the change to full, not while it lasts: 0.9, 1, 1, 0, 1 fires twice.
	if (bFull && !bWasFull) Fire(OnProgressFull);
	bWasFull = bFull;
}
