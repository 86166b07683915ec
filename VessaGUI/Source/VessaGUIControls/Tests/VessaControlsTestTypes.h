#pragma once
// Controls made for the tests: one with a face, a label and a required part it never builds, and
// one that declares a named slot.
#include "Core/VessaUIControl.h"
#include "Style/VessaUIStyles.h"

class UTestPartsControl : public UVessaUIControl
{
	UCLASS_BODY(UTestPartsControl, UVessaUIControl, VessaGUIControlsTests)

public:
	void DeclareParts(TArray<FVessaPartDeclaration>& OutParts) override;
	void BuildDefaultParts() override;
	void OnPartsBound() override;
	void PopulateParts() override;
	void ApplyStyle_Implementation() override;

	UPROPERTY(Face)
	TObjectPtr<UVessaWidget> Face;
	UPROPERTY(Label)
	TObjectPtr<UVessaWidget> Label;
	UPROPERTY(Icon)
	TObjectPtr<UVessaWidget> Icon;
	UPROPERTY(Style)
	FVessaButtonStyle Style;

	FVessaButtonStyle Resolved;
	int32 ApplyCount = 0;
	UUISelectable* Selectable = nullptr;
};

class UTestSlotControl : public UTestPartsControl
{
	UCLASS_BODY(UTestSlotControl, UTestPartsControl, VessaGUIControlsTests)

public:
	TArray<FName> GetNativeSlotNames() const override { return {FName(TEXT("Content"))}; }
	FName GetDefaultSlotName() const override { return FName(TEXT("Content")); }
	void BuildDefaultParts() override;
};
