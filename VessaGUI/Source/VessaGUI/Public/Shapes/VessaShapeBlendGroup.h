#pragma once
// UVessaShapeBlendGroup: merges the rounded rectangles of its widget's children into one
// smoothly blended shape. The first active child with a rect block is the target: it gets the
// packed shape rows and their bounds and draws the blend; the other children are members that
// the target draws for. The group gathers again every tick and tells its members only when
// the result changed.
#include "CoreMinimal.h"
#include "Core/VessaUIBehaviour.h"
#include "Math/Vector4.h"
#include "Shapes/VessaShapeBlendSet.h"
#include "UObject/WeakObjectPtr.h"

class UVessaRectBlock;
class UVessaVisual;
class UVessaWidget;

class UVessaShapeBlendGroup : public UVessaUIBehaviour
{
	UCLASS_BODY(UVessaShapeBlendGroup, UVessaUIBehaviour, VessaGUI)

public:
	UVessaShapeBlendGroup();

	UFUNCTION(GetSmoothness, FUNC_BlueprintCallable)
	float GetSmoothness() const { return Smoothness; }
	// At least 0.
	UFUNCTION(SetSmoothness, FUNC_BlueprintCallable, "Value")
	void SetSmoothness(float Value);
	UFUNCTION(GetBlendEnabled, FUNC_BlueprintCallable)
	bool GetBlendEnabled() const { return bBlendEnabled; }
	UFUNCTION(SetBlendEnabled, FUNC_BlueprintCallable, "Value")
	void SetBlendEnabled(bool Value);
	UFUNCTION(IsActive, FUNC_BlueprintCallable)
	bool IsActive() const;

	// Whether a world-space point lies in the blended shape where it belongs to Visual.
	bool HitTestMember(const UVessaVisual* Visual, const FVector& WorldPoint) const;
	// The group's shape packed relative to Widget; OutBounds, when given, gets (min x, min y,
	// max x, max y), zero when no member adds area.
	void GetShapeForTarget(const UVessaWidget* Widget, TArray<FVector4f>& OutRows, FVector4f* OutBounds) const;
	// Gathers again and tells the members when the result changed.
	void Refresh();

	const TArray<TWeakObjectPtr<UVessaRectBlock>>& GetMembers() const { return Members; }
	UVessaRectBlock* GetTarget() const { return Target.Get(); }
	const TArray<FVector4f>& GetShapeRows() const { return ShapeRows; }
	const FVector4f& GetShapeBounds() const { return ShapeBounds; }
	bool HasShapeBounds() const { return bHasBounds; }

protected:
	void OnRegister() override;
	void OnUnregister() override;
	void OnWidgetChildAdded(UVessaWidget* Child) override;
	void OnWidgetChildRemoved(UVessaWidget* Child) override;
	void Tick(float DeltaTime) override;

	UPROPERTY(Smoothness, CPF_Edit | CPF_Protected)
	float Smoothness = 16.0f;
	UPROPERTY(bBlendEnabled, CPF_Edit | CPF_Protected)
	bool bBlendEnabled = true;

private:
	// Records of the qualifying children relative to Space (at most 32), with their blocks.
	void Gather(const UVessaWidget* Space, TArray<FVessaShapeBlendShape>& OutShapes, TArray<TWeakObjectPtr<UVessaRectBlock>>* OutMembers) const;
	bool CanGather() const;
	void NotifyLayerStyle() const;

	TArray<TWeakObjectPtr<UVessaRectBlock>> Members;
	TWeakObjectPtr<UVessaRectBlock> Target;
	TArray<FVector4f> ShapeRows;
	FVector4f ShapeBounds = FVector4f(0.f, 0.f, 0.f, 0.f);
	bool bHasBounds = false;
};

// The classes the reflected members above name: their registration needs them complete by
// the end of any file that includes this one, and including them last keeps include cycles harmless.
#include "Shapes/VessaRectBlock.h"
