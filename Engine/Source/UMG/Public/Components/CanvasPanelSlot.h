#pragma once
// A child's slot in a canvas panel: its position from the canvas's top-left corner and its size.
#include "CoreMinimal.h"
#include "Components/PanelSlot.h"
#include "Math/Vector2D.h"

class UCanvasPanelSlot : public UPanelSlot
{
	UCLASS_BODY(UCanvasPanelSlot, UPanelSlot, UMG)

public:
	UFUNCTION(SetPosition, FUNC_BlueprintCallable, "InPosition")
	void SetPosition(FVector2D InPosition);
	UFUNCTION(GetPosition, FUNC_BlueprintCallable)
	FVector2D GetPosition() const { return Position; }
	UFUNCTION(SetSize, FUNC_BlueprintCallable, "InSize")
	void SetSize(FVector2D InSize);
	UFUNCTION(GetSize, FUNC_BlueprintCallable)
	FVector2D GetSize() const { return Size; }
	void SynchronizeProperties() override;

	UPROPERTY(Position, CPF_Edit)
	FVector2D Position = FVector2D(0, 0);
	UPROPERTY(Size, CPF_Edit)
	FVector2D Size = FVector2D(100, 30);
};
