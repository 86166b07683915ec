#pragma once
// UVessaThrobber: a row or a circle of pieces whose opacity, and optionally width and height,
// pulse in a wave that runs once around the pieces per period. The pieces ("Piece_%d") live in
// the "Pieces" part and are made and destroyed by the style; the wave ticks only while it runs.
#include "Core/VessaUIControl.h"
#include "Style/VessaUIStyles.h"

UENUM(EVessaThrobberShape, uint8, VessaGUIControls, Linear, Circular)

class UVessaThrobber : public UVessaUIControl
{
	UCLASS_BODY(UVessaThrobber, UVessaUIControl, VessaGUIControls)

public:
	UVessaThrobber() = default;

	void NativeTick(float DeltaTime) override;
	void ApplyStyle_Implementation() override;
	void DeclareParts(TArray<FVessaPartDeclaration>& OutParts) override;
	void BuildDefaultParts() override;
	void OnPartsBound() override;

	// The style getters read the resolved style; the setters write the inline one, so under a
	// project style sheet they show only where the inline fields are used.
	UFUNCTION(GetNumberOfPieces, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	int32 GetNumberOfPieces() const { return Resolve().NumberOfPieces; }
	// Kept within 1..32.
	UFUNCTION(SetNumberOfPieces, FUNC_BlueprintCallable, "InNumberOfPieces")
	void SetNumberOfPieces(int32 InNumberOfPieces);
	UFUNCTION(GetPeriod, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	float GetPeriod() const { return Resolve().Period; }
	// At least 0.01 seconds.
	UFUNCTION(SetPeriod, FUNC_BlueprintCallable, "InPeriod")
	void SetPeriod(float InPeriod);
	UFUNCTION(GetRadius, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	float GetRadius() const { return Resolve().Radius; }
	UFUNCTION(SetRadius, FUNC_BlueprintCallable, "InRadius")
	void SetRadius(float InRadius);
	UFUNCTION(GetAnimateOpacity, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	bool GetAnimateOpacity() const { return Resolve().MinOpacity < 1.0f; }
	// Off holds every piece fully opaque.
	UFUNCTION(SetAnimateOpacity, FUNC_BlueprintCallable, "bInAnimateOpacity")
	void SetAnimateOpacity(bool bInAnimateOpacity);
	// Where the wave is in its cycle, 0..1.
	UFUNCTION(GetPhase, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	float GetPhase() const;
	UFUNCTION(GetShape, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	EVessaThrobberShape GetShape() const { return Shape; }
	UFUNCTION(SetShape, FUNC_BlueprintCallable, "InShape")
	void SetShape(EVessaThrobberShape InShape);
	UFUNCTION(GetAnimate, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	bool GetAnimate() const { return bAnimate; }
	UFUNCTION(SetAnimate, FUNC_BlueprintCallable, "bInAnimate")
	void SetAnimate(bool bInAnimate);
	UFUNCTION(GetAnimateHorizontally, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	bool GetAnimateHorizontally() const { return bAnimateHorizontally; }
	UFUNCTION(SetAnimateHorizontally, FUNC_BlueprintCallable, "bInAnimateHorizontally")
	void SetAnimateHorizontally(bool bInAnimateHorizontally);
	UFUNCTION(GetAnimateVertically, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	bool GetAnimateVertically() const { return bAnimateVertically; }
	UFUNCTION(SetAnimateVertically, FUNC_BlueprintCallable, "bInAnimateVertically")
	void SetAnimateVertically(bool bInAnimateVertically);
	UFUNCTION(GetStyle, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	FVessaThrobberStyle GetStyle() const { return Style; }
	UFUNCTION(SetStyle, FUNC_BlueprintCallable, "InStyle")
	void SetStyle(const FVessaThrobberStyle& InStyle);

	const TArray<TObjectPtr<UVessaWidget>>& GetPieceNodes() const { return PieceNodes; }
	UVessaWidget* GetPieceRootNode() const { return PieceRootNode; }
	float GetElapsedInCycle() const { return ElapsedInCycle; }

	UPROPERTY(Style, CPF_Edit | CPF_BlueprintVisible)
	FVessaThrobberStyle Style;
	UPROPERTY(Shape, CPF_Edit | CPF_BlueprintVisible)
	EVessaThrobberShape Shape = EVessaThrobberShape::Linear;
	UPROPERTY(bAnimate, CPF_Edit | CPF_BlueprintVisible)
	bool bAnimate = true;
	UPROPERTY(bAnimateHorizontally, CPF_Edit | CPF_BlueprintVisible)
	bool bAnimateHorizontally = false;
	UPROPERTY(bAnimateVertically, CPF_Edit | CPF_BlueprintVisible)
	bool bAnimateVertically = false;

protected:
	UPROPERTY(PieceRootNode, CPF_Transient)
	TObjectPtr<UVessaWidget> PieceRootNode;
	UPROPERTY(PieceNodes, CPF_Transient)
	TArray<TObjectPtr<UVessaWidget>> PieceNodes;
	UPROPERTY(ElapsedInCycle, CPF_Transient)
	float ElapsedInCycle = 0.0f;

private:
	FVessaThrobberStyle Resolve() const;
	void RebuildPieces(int32 Count, const FVessaThrobberStyle& Resolved);
	void LayoutPiece(int32 Index, int32 Count, const FVessaThrobberStyle& Resolved);
	void AnimatePieces(const FVessaThrobberStyle& Resolved);
};
