#pragma once
// UVessaContentWidget: the widget holds exactly one content child. The content is always the
// first live child in sibling order, however it got there; setting new content replaces it.
#include "CoreMinimal.h"
#include "Core/VessaUIBehaviour.h"
#include "Core/VessaWidget.h"
#include "Layout/VessaPanelSlot.h"

class UVessaPanelSlot;
class UVessaWidget;

class VESSAGUI_API UVessaContentWidget : public UVessaUIBehaviour
{
	UCLASS_BODY(UVessaContentWidget, UVessaUIBehaviour, VessaGUI)

public:
	UVessaContentWidget();

	void OnRegister() override;
	void OnWidgetChildAdded(UVessaWidget* Child) override;
	void OnWidgetChildRemoved(UVessaWidget* Child) override;

	UFUNCTION(GetContent, FUNC_BlueprintCallable)
	UVessaWidget* GetContent() const;
	UFUNCTION(GetContentSlot, FUNC_BlueprintCallable)
	UVessaPanelSlot* GetContentSlot() const;
	UFUNCTION(CanAcceptChild, FUNC_BlueprintCallable, "Child")
	bool CanAcceptChild(UVessaWidget* Child) const;
	// Null detaches the content. False, with the old content kept, when the new one cannot be
	// the owner's only child: it is the owner or above it, other children are there, or the
	// owner's capacity is reached (the old content still counts while it is attached).
	UFUNCTION(SetContent, FUNC_BlueprintCallable, "NewContent")
	bool SetContent(UVessaWidget* NewContent);
	// Without bDetach the content stays attached and is found again as the first child.
	UFUNCTION(ClearContent, FUNC_BlueprintCallable, "bDetach")
	void ClearContent(bool bDetach);
	void RefreshContent();

protected:
	UPROPERTY(Content, CPF_Transient | CPF_EditConst)
	TObjectPtr<UVessaWidget> Content;
};
