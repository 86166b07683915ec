#pragma once
// The base of the four single-slot objects a widget owns: its visual, layout container,
// layout-self rule and panel slot. They follow the widget's start and stop and are attached
// while the widget holds them.
#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "UObject/WeakObjectPtr.h"

class UVessaWidget;

class UVessaWidgetSubObjectBehaviour : public UObject
{
	UCLASS_BODY(UVessaWidgetSubObjectBehaviour, UObject, VessaGUI, CLASS_Abstract)

public:
	UVessaWidgetSubObjectBehaviour();

	// The owning widget: the cached one, else the nearest widget among the outers.
	UFUNCTION(GetWidget, FUNC_BlueprintCallable)
	UVessaWidget* GetWidget() const;
	// The owning widget's path joined with this object's name, or "<orphan>/<name>".
	UFUNCTION(GetPathDisplayName, FUNC_BlueprintCallable, "StopOuter=None")
	FString GetPathDisplayName(const UObject* StopOuter = nullptr) const;
	bool IsAttached() const { return bAttached; }

	virtual void OnWidgetStarted() {}
	virtual void OnWidgetStopped() {}
	virtual void OnAttached() {}
	virtual void OnDetached() {}
	// The owning widget's size notice (width changed, height changed, pivot changed); the widget
	// sends it to its layout container and layout-self rule.
	virtual void OnDimensionsChanged(bool bWidthChanged, bool bHeightChanged, bool bOtherChanged)
	{
		(void)bWidthChanged;
		(void)bHeightChanged;
		(void)bOtherChanged;
	}

	void Attach()
	{
		if (!bAttached)
		{
			bAttached = true;
			OnAttached();
		}
	}
	void Detach()
	{
		if (bAttached)
		{
			bAttached = false;
			OnDetached();
		}
	}

private:
	// Filled on first use by GetWidget.
	UPROPERTY(OwnerWidget, CPF_Transient)
	mutable TWeakObjectPtr<UVessaWidget> OwnerWidget;
	bool bAttached = false;
};

#include "Core/VessaWidget.h"
