#pragma once
// Lays the widget's mesh along a curve: a circle arc of its own or the sampled curve of another
// widget's path. Each glyph of a text sits rigidly at the distance of its centre, turned to the
// curve there, or is cut into columns that each follow the curve; any other visual bends as one
// piece. It runs after colour and per-character modifiers and before the deformers and copies,
// so outlines copy the laid-out glyphs.
#include "CoreMinimal.h"
#include "Core/VessaMeshModifierBase.h"
#include "Delegates/IDelegateInstance.h"
#include "Extensions/2DLineRenderer/VessaPathSampler.h"
#include "UObject/WeakObjectPtr.h"

class UVessaPath;
class UVessaWidget;

UENUM(EVessaTextPathSource, uint8, VessaGUIExtensions, Circle = 0, Path = 1)
UENUM(EVessaTextPathAlign, uint8, VessaGUIExtensions, Start = 0, Centre = 1, End = 2)
// Which height of the text sits on the curve.
UENUM(EVessaTextPathAnchor, uint8, VessaGUIExtensions, Middle = 0, Bottom = 1, Top = 2)

class UVessaMeshModifierTextOnPath : public UVessaMeshModifierBase
{
	UCLASS_BODY(UVessaMeshModifierTextOnPath, UVessaMeshModifierBase, VessaGUIExtensions)

public:
	static constexpr int32 BendVertexBudget = 8192;

	UVessaMeshModifierTextOnPath();

	UFUNCTION(SetSource, FUNC_BlueprintCallable, "Value")
	void SetSource(EVessaTextPathSource Value);
	// Radius at least 0, sweep 0..360 degrees; angle 0 points up, positive angles turn right.
	UFUNCTION(SetCircle, FUNC_BlueprintCallable, "InRadius", "InCentre", "InStartAngle", "InSweepAngle", "bInClockwise")
	void SetCircle(float InRadius, FVector2D InCentre, float InStartAngle, float InSweepAngle, bool bInClockwise);
	UFUNCTION(GetPathWidget, FUNC_BlueprintCallable)
	UVessaWidget* GetPathWidget() const { return PathWidget.Get(); }
	UFUNCTION(SetPathWidget, FUNC_BlueprintCallable, "Value")
	void SetPathWidget(UVessaWidget* Value);
	UFUNCTION(SetAlign, FUNC_BlueprintCallable, "Value")
	void SetAlign(EVessaTextPathAlign Value);
	UFUNCTION(SetAnchor, FUNC_BlueprintCallable, "Value")
	void SetAnchor(EVessaTextPathAnchor Value);
	UFUNCTION(SetFlip, FUNC_BlueprintCallable, "Value")
	void SetFlip(bool Value);
	UFUNCTION(GetStartOffset, FUNC_BlueprintCallable)
	float GetStartOffset() const { return StartOffset; }
	UFUNCTION(SetStartOffset, FUNC_BlueprintCallable, "Value")
	void SetStartOffset(float Value);
	UFUNCTION(GetLetterSpacing, FUNC_BlueprintCallable)
	float GetLetterSpacing() const { return LetterSpacing; }
	UFUNCTION(SetLetterSpacing, FUNC_BlueprintCallable, "Value")
	void SetLetterSpacing(float Value);
	UFUNCTION(GetBaselineOffset, FUNC_BlueprintCallable)
	float GetBaselineOffset() const { return BaselineOffset; }
	UFUNCTION(SetBaselineOffset, FUNC_BlueprintCallable, "Value")
	void SetBaselineOffset(float Value);
	UFUNCTION(SetBendGlyphs, FUNC_BlueprintCallable, "Value")
	void SetBendGlyphs(bool Value);
	UFUNCTION(SetHideOutside, FUNC_BlueprintCallable, "Value")
	void SetHideOutside(bool Value);
	// Units per second; the component ticks only while it is not 0.
	UFUNCTION(SetOffsetSpeed, FUNC_BlueprintCallable, "Value")
	void SetOffsetSpeed(float Value);

	EVessaTextPathSource GetSource() const { return Source; }
	float GetRadius() const { return Radius; }
	float GetSweepAngle() const { return SweepAngle; }
	float GetOffsetSpeed() const { return OffsetSpeed; }

	// The curve in this widget's plane; false when there is none to follow.
	bool BuildSampler(FVessaPathSampler& OutSampler) const;

	void ModifyUIGeometry(FVessaUIGeometry& Geometry, bool bTrianglesChanged, bool bUVsChanged, bool bColorsChanged, bool bPositionsChanged) override;
	void GetModifiedChannels(bool& OutTriangles, bool& OutPositions, bool& OutUVs, bool& OutColors) const override;
	// Between the per-character modifiers and the deformers.
	uint8 GetModifierOrderGroup() const override { return 1; }

protected:
	void OnRegister() override;
	void OnUnregister() override;
	void Tick(float DeltaTime) override;

	void RefreshPathBinding();
	void RemovePathBinding();
	void ApplyTicking();
	// Rigid glyphs on a text need only their positions again; anything else rebuilds whole.
	void MarkGeometryDirty();
	void MarkAllChannelsDirty() { MarkMeshDirty(true, true, true, true); }
	bool IsOnText() const;

	UPROPERTY(Source, CPF_Edit)
	EVessaTextPathSource Source = EVessaTextPathSource::Circle;
	UPROPERTY(Radius, CPF_Edit)
	float Radius = 100.0f;
	UPROPERTY(CircleCentre, CPF_Edit)
	FVector2D CircleCentre = FVector2D(0.0, -100.0);
	UPROPERTY(StartAngle, CPF_Edit)
	float StartAngle = -90.0f;
	UPROPERTY(SweepAngle, CPF_Edit)
	float SweepAngle = 180.0f;
	UPROPERTY(bClockwise, CPF_Edit)
	bool bClockwise = true;
	UPROPERTY(PathWidget, CPF_Edit)
	TWeakObjectPtr<UVessaWidget> PathWidget;
	UPROPERTY(Align, CPF_Edit)
	EVessaTextPathAlign Align = EVessaTextPathAlign::Centre;
	UPROPERTY(StartOffset, CPF_Edit | CPF_Interp | CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	float StartOffset = 0.0f;
	UPROPERTY(OffsetSpeed, CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	float OffsetSpeed = 0.0f;
	UPROPERTY(LetterSpacing, CPF_Edit | CPF_Interp | CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	float LetterSpacing = 0.0f;
	UPROPERTY(BaselineOffset, CPF_Edit | CPF_Interp | CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	float BaselineOffset = 0.0f;
	UPROPERTY(Anchor, CPF_Edit)
	EVessaTextPathAnchor Anchor = EVessaTextPathAnchor::Bottom;
	UPROPERTY(bFlip, CPF_Edit)
	bool bFlip = false;
	UPROPERTY(bBendGlyphs, CPF_Edit)
	bool bBendGlyphs = false;
	UPROPERTY(bHideOutside, CPF_Edit)
	bool bHideOutside = false;
	UPROPERTY(CellLength, CPF_Edit)
	float CellLength = 4.0f;

	TWeakObjectPtr<UVessaPath> BoundPath;
	TWeakObjectPtr<UVessaWidget> BoundPathWidget;
	TWeakObjectPtr<UVessaWidget> BoundOwnWidget;
	FDelegateHandle PathChangedHandle;
	FDelegateHandle PathTransformHandle;
	FDelegateHandle OwnTransformHandle;
};
