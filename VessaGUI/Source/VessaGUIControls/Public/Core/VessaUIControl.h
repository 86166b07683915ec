#pragma once
// UVessaUIControl: the base of every styled control. A control is a user widget made of named
// parts: it takes its content from its own designed tree, else from the tree of its Template
// class, else from default parts it builds from widget specs, and then binds its part members
// by display name. Its style comes from the project style sheet, the sheet with the inline
// style's flagged fields on top, or the inline style alone; controls with an interactive face
// let the base repaint it whenever the bound selectable changes state.
#include "CoreMinimal.h"
#include "Layout/Margin.h"
#include "Style/VessaUIFaceBrush.h"
#include "Style/VessaUIStyle.h"
#include "Style/VessaUIStyleSheet.h"
#include "Templates/SubclassOf.h"
#include "UISelectable.h"
#include "UserWidget/VessaUserWidget.h"

UENUM(EVessaUIStyleSource, uint8, VessaGUIControls, ProjectStyleSheet = 0, ProjectStyleSheetOverride = 1, Inline = 2)

// One named part of a control. Target addresses the control's member that receives the found
// widget; a null Target declares the part for the query only.
struct FVessaPartDeclaration
{
	FName PartName;
	TObjectPtr<UVessaWidget>* Target = nullptr;
	bool bRequired = false;
};

class UVessaUIControl : public UVessaUserWidget
{
	UCLASS_BODY(UVessaUIControl, UVessaUserWidget, VessaGUIControls, CLASS_Abstract)

public:
	UVessaUIControl() = default;

	// The five operations every control fills in, in this order. ApplyStyle runs any number of
	// times once the parts are bound and must give the same result when run twice;
	// DeclareParts appends the same entries in the same order every time it is called.
	// ApplyStyle is also a script event: every native caller reaches a script class's override,
	// which may run the native style as its parent call.
	UEVENT(ApplyStyle, FUNC_BlueprintCallable)
	virtual void ApplyStyle_Implementation() {}
	virtual void DeclareParts(TArray<FVessaPartDeclaration>& OutParts) { (void)OutParts; }
	virtual void BuildDefaultParts() {}
	virtual void OnPartsBound() {}
	virtual void PopulateParts() {}

	// Depth first over the control's own subtree, last child first, never inside a nested user
	// widget (which can itself match); names compare ignoring the case of ASCII letters.
	UFUNCTION(FindPart, FUNC_BlueprintCallable | FUNC_BlueprintPure, "InName")
	UVessaWidget* FindPart(FName InName) const;
	UFUNCTION(GetUnboundRequiredParts, FUNC_BlueprintCallable)
	TArray<FName> GetUnboundRequiredParts();

	UFUNCTION(GetStyleSource, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	EVessaUIStyleSource GetStyleSource() const { return StyleSource; }
	// Both setters re-apply the style also when the value is unchanged.
	UFUNCTION(SetStyleSource, FUNC_BlueprintCallable, "InStyleSource")
	void SetStyleSource(EVessaUIStyleSource InStyleSource);
	UFUNCTION(GetStyleVariant, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	FName GetStyleVariant() const { return StyleVariant; }
	UFUNCTION(SetStyleVariant, FUNC_BlueprintCallable, "InStyleVariant")
	void SetStyleVariant(FName InStyleVariant);
	TSubclassOf<UVessaUserWidget> GetTemplate() const { return Template; }
	void SetTemplate(TSubclassOf<UVessaUserWidget> InTemplate) { Template = InTemplate; }

	// Raised once, at the end of initialisation, with the parts bound and styled.
	UEVENT(OnControlReady)
	virtual void OnControlReady_Implementation() {}

	// The effective style of one record type: a fresh value on every call, so that the caller
	// can apply it to its parts. Lookup is the sheet's lookup for the type.
	template <typename TRecord>
	void ResolveStyle(TRecord& OutStyle, const TRecord& InlineStyle,
		TRecord& (*Lookup)(const UVessaUIStyleSheet&, TRecord&, FName)) const
	{
		const UVessaUIStyleSheet* Sheet = StyleSource == EVessaUIStyleSource::Inline ? nullptr : UVessaUIStyleSheet::GetProjectStyleSheet();
		if (!Sheet || !Lookup)
		{
			OutStyle = InlineStyle;
			return;
		}
		Lookup(*Sheet, OutStyle, StyleVariant);
		if (StyleSource == EVessaUIStyleSource::ProjectStyleSheetOverride)
		{
			VessaUIStyle::ApplyOverriddenFields(OutStyle, InlineStyle);
		}
	}

	// The interactive face. The selectable is held for its state events only; the subscription
	// holds the control weakly and is never removed when the control goes away.
	void BindInteractiveFace(UUISelectable* Selectable, UVessaWidget* FaceNode, UVessaWidget* ForegroundNode);
	void ApplyFaceStyle(const FVessaUIStateFaces& Faces, const FVessaUIFaceBrush& Fallback);
	// Repaints the face for State; the instant flag of the selectable's event is not read.
	void OnFaceSelectionStateChanged(EUISelectableSelectionState State, bool bInstant = false);
	void SetStateFaceNormalPadding(const FMargin& Padding);
	// Multiplied into every face tint; repaints at once.
	void SetStateFaceTint(FColor Tint);
	FColor GetStateFaceTint() const { return StateFaceTint; }
	EUISelectableSelectionState GetStateFaceState() const { return StateFaceState; }
	UUISelectable* GetStateFaceSelectable() const { return StateFaceSelectable; }

	// True when the control has live content: its designed tree, or now its template's.
	bool TryInstantiateTemplate();

protected:
	// The initialisation of every control: the user widget's step (script OnInitialized), the
	// content, the part binding, OnPartsBound, PopulateParts, the first ApplyStyle and
	// OnControlReady, in that order.
	void NativeOnInitialized() override;
	void NativeOnSlotContentAttached() override;

	UPROPERTY(StyleSource, CPF_Edit | CPF_BlueprintVisible)
	EVessaUIStyleSource StyleSource = EVessaUIStyleSource::ProjectStyleSheet;
	UPROPERTY(StyleVariant, CPF_Edit | CPF_BlueprintVisible)
	FName StyleVariant;
	UPROPERTY(Template, CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	TSubclassOf<UVessaUserWidget> Template;

private:
	UPROPERTY(StateFaceNode, CPF_Transient)
	TObjectPtr<UVessaWidget> StateFaceNode;
	UPROPERTY(StateForegroundNode, CPF_Transient)
	TObjectPtr<UVessaWidget> StateForegroundNode;
	UPROPERTY(StateFaceSelectable, CPF_Transient)
	TObjectPtr<UUISelectable> StateFaceSelectable;
	UPROPERTY(StateFaces, CPF_Transient)
	FVessaUIStateFaces StateFaces;
	UPROPERTY(StateFaceFallback, CPF_Transient)
	FVessaUIFaceBrush StateFaceFallback;
	UPROPERTY(StateFaceTint, CPF_Transient)
	FColor StateFaceTint = FColor(255, 255, 255, 255);
	UPROPERTY(StateFaceNormalPadding, CPF_Transient)
	FMargin StateFaceNormalPadding = FMargin(0.0f, 0.0f, 0.0f, 0.0f);
	UPROPERTY(bStateFacePaddingStated, CPF_Transient)
	bool bStateFacePaddingStated = false;
	UPROPERTY(StateFaceState, CPF_Transient)
	EUISelectableSelectionState StateFaceState = EUISelectableSelectionState::Normal;
};
