#pragma once
// A panel whose children sit where their canvas slots put them.
#include "CoreMinimal.h"
#include "Components/PanelWidget.h"

class SCanvas;
class UCanvasPanelSlot;

class UCanvasPanel : public UPanelWidget
{
	UCLASS_BODY(UCanvasPanel, UPanelWidget, UMG)

public:
	UCanvasPanelSlot* AddChildToCanvas(UWidget* Content);
	TSharedPtr<SCanvas> GetCanvasWidget() const;

protected:
	TSharedRef<SWidget> RebuildWidget() override;
	UClass* GetSlotClass() const override;
	void OnSlotAdded(UPanelSlot* InSlot) override;
	void OnSlotRemoved(UPanelSlot* InSlot) override;
};

#include "Components/CanvasPanelSlot.h"
