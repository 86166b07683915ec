#pragma once
// UVessaContentWidget: marks a widget whose layout container takes one content child.
#include "CoreMinimal.h"
#include "Core/VessaUIBehaviour.h"

class UVessaWidget;

class UVessaContentWidget : public UVessaUIBehaviour
{
	UCLASS_BODY(UVessaContentWidget, UVessaUIBehaviour, VessaGUI)

public:
	UVessaContentWidget()
	{
		SkipNativeTick(StaticClass());
		SkipNativeTransformNotify(StaticClass());
	}

	UFUNCTION(GetContent, FUNC_BlueprintCallable)
	UVessaWidget* GetContent() const { return Content; }

protected:
	UPROPERTY(Content, CPF_Transient)
	TObjectPtr<UVessaWidget> Content;
};
