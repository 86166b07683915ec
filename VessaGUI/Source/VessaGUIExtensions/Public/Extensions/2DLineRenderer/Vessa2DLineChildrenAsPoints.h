#pragma once
// A line through the widget's children: each child's relative location (Y, Z) is a point, in
// child order. The line follows its children's moves through their transform events.
#include "CoreMinimal.h"
#include "Extensions/2DLineRenderer/Vessa2DLineRendererBase.h"
#include "UObject/WeakObjectPtr.h"

class UVessaWidget;

class UVessa2DLineChildrenAsPoints : public UVessa2DLineRendererBase
{
	UCLASS_BODY(UVessa2DLineChildrenAsPoints, UVessa2DLineRendererBase, VessaGUIExtensions)

public:
	const TArray<FVector2D>& GetCalcaultedPointArray() override { return CurrentPointArray; }
	void CalculatePoints() override;
	void OnAttached() override;
	void OnDetached() override;
	void OnSizeChanged(bool bPivotChanged, bool bWidthChanged, bool bHeightChanged) override;

	const TArray<TWeakObjectPtr<UVessaWidget>>& GetSubscribedChildren() const { return SubscribedChildren; }

protected:
	void SynchroniseSubscriptions();
	void UnsubscribeAll();
	void OnChildTransformChanged();

	UPROPERTY(CurrentPointArray, CPF_Transient)
	TArray<FVector2D> CurrentPointArray;
	TArray<TWeakObjectPtr<UVessaWidget>> SubscribedChildren;
};
