#pragma once
// The class object of a user widget class made from a widget-tree asset: it holds the design
// tree and the binding records that every instance is built from.
#include "CoreMinimal.h"
#include "UObject/Class.h"
#include "UserWidget/VessaWidgetTree.h"

class UVessaWidgetGeneratedClass : public UBlueprintGeneratedClass
{
	UCLASS_BODY(UVessaWidgetGeneratedClass, UBlueprintGeneratedClass, VessaGUI)

public:
	UPROPERTY(WidgetTree, CPF_Instanced | CPF_DuplicateTransient)
	TObjectPtr<UVessaWidgetTree> WidgetTree;
	UPROPERTY(PropertyBindings, CPF_DuplicateTransient)
	TArray<FVessaWidgetPropertyBinding> PropertyBindings;
	UPROPERTY(EventBindings)
	TArray<FVessaWidgetEventBinding> EventBindings;
	UPROPERTY(EachBindings)
	TArray<FVessaWidgetEachBinding> EachBindings;
	UPROPERTY(ViewModelSlots)
	TArray<FVessaWidgetViewModelSlot> ViewModelSlots;
	UPROPERTY(DesignSize)
	FIntPoint DesignSize = FIntPoint(1920, 1080);

	// Also lets go of the class's default object: it is marked for destruction and moved to the
	// transient package, so that a rebuilt class of the same name makes a fresh one.
	void PurgeClass(bool bRecompilingOnLoad) override;
};

// The classes the reflected members above name: their registration needs them complete by
// the end of any file that includes this one, and including them last keeps include cycles harmless.
#include "Core/VessaWidget.h"
