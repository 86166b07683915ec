/*
 * Copies a named property from a source object to a target object, through reflection.
 * ApplyBinding resolves both names, caches the result and writes the value, using the widget's own
 * setter for a few known properties. Awake applies the binding once unless the mode is Manual, and
 * ticking stays on only in EveryFrame mode, where each tick applies it again.
 */
#include "Library/VessaDataBinding.h"

#include "Core/VessaObjectDeletionEpoch.h"
#include "Core/VessaWidget.h"
#include "UObject/PropertySameType.h"

bool UVessaDataBinding::ApplyBinding()
{
	// Without an explicit target the binding writes to the widget that owns it.
	UObject* Target = TargetObject ? TargetObject.Get() : static_cast<UObject*>(GetWidget());
	UObject* Source = SourceObject;
	if (!IsValid(Source) || !IsValid(Target) || SourceProperty.IsNone() || TargetProperty.IsNone())
	{
		return false;
	}
	const UClass* SourceClass = Source->GetClass();
	const UClass* TargetClass = Target->GetClass();
	const int64 Epoch = VessaGUI::EnsureObjectDeletionTracking();
	// The cached property pointers are raw, so they are reused only while the deletion epoch is
	// non-zero and unchanged and both classes and both names still match. A failed lookup is
	// cached as well, and repeated calls then return false without searching again.
	if (Epoch == 0 || Epoch != ResolvedDeletionEpoch || SourceClass != ResolvedSourceClass || TargetClass != ResolvedTargetClass
		|| SourceProperty != ResolvedSourceName || TargetProperty != ResolvedTargetName)
	{
		ResolvedSourceClass = SourceClass;
		ResolvedTargetClass = TargetClass;
		ResolvedSourceName = SourceProperty;
		ResolvedTargetName = TargetProperty;
		ResolvedDeletionEpoch = Epoch;
		ResolvedFrom = SourceClass->FindPropertyByName(SourceProperty);
		ResolvedTo = TargetClass->FindPropertyByName(TargetProperty);
		bResolvedSameType = ResolvedFrom && ResolvedTo && ArePropertiesSameType(ResolvedFrom, ResolvedTo);
	}
	const FProperty* From = ResolvedFrom;
	const FProperty* To = ResolvedTo;
	if (!bResolvedSameType)
	{
		return false;
	}
	const void* Value = From->ContainerPtrToValuePtr(Source);
	// These properties go through setters so that the widget can react to the change; a raw copy
	// would only alter the stored value.
	if (UVessaWidget* Widget = Cast<UVessaWidget>(Target))
	{
		static const FName VisibilityName(TEXT("Visibility"));
		static const FName ActiveName(TEXT("bWidgetActive"));
		static const FName OpacityName(TEXT("RenderOpacity"));
		static const FName InteractableName(TEXT("Interactable"));
		static const FName RaycastableName(TEXT("Raycastable"));
		if (TargetProperty == VisibilityName)
		{
			Widget->SetVisibility(static_cast<EVessaWidgetVisibility>(*static_cast<const uint8*>(Value)));
			return true;
		}
		if (TargetProperty == ActiveName)
		{
			// A bool property may be one bit of a shared byte, so it is read through the property
			// and not straight from the address.
			const FBoolProperty* Bool = CastField<FBoolProperty>(From);
			Widget->SetWidgetActive(Bool ? Bool->GetPropertyValue_InContainer(Source) : *static_cast<const bool*>(Value));
			return true;
		}
		if (TargetProperty == OpacityName)
		{
			Widget->SetRenderOpacity(*static_cast<const float*>(Value));
			return true;
		}
		if (TargetProperty == InteractableName)
		{
			Widget->SetInteractable(static_cast<EVessaWidgetInteractableType>(*static_cast<const uint8*>(Value)));
			return true;
		}
		if (TargetProperty == RaycastableName)
		{
			Widget->SetRaycastable(static_cast<EVessaWidgetRaycastableType>(*static_cast<const uint8*>(Value)));
			return true;
		}
	}
	// The types were found equal above, which this raw copy depends on. It calls no setter on the
	// target.
	To->CopyCompleteValue(To->ContainerPtrToValuePtr(Target), Value);
	return true;
}

void UVessaDataBinding::Awake()
{
	Super::Awake();
	if (UpdateMode != EVessaDataBindingUpdateMode::Manual)
	{
		ApplyBinding();
	}
	if (UpdateMode != EVessaDataBindingUpdateMode::EveryFrame)
	{
		// Enabling follows awaking and applies the start-with-tick flag, which would undo a bare
		// SetCanExecuteTick here.
		SetStartWithTickEnabled(false);
		SetCanExecuteTick(false);
	}
}

void UVessaDataBinding::Tick(float DeltaTime)
{
	Super::Tick(DeltaTime);
	ApplyBinding();
}
