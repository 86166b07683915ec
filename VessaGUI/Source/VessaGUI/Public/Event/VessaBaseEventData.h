#pragma once
// UVessaBaseEventData: what every event handed to a widget component carries, and the whole
// record of a selection change.
#include "CoreMinimal.h"
#include "Event/VessaUIEventTypes.h"
#include "UObject/Object.h"

class UVessaWidget;

class UVessaBaseEventData : public UObject
{
	UCLASS_BODY(UVessaBaseEventData, UObject, VessaGUI)

public:
	// A diagnostic text of the record; the plain record has nothing to say.
	UFUNCTION(ToString, FUNC_BlueprintCallable)
	virtual FString ToString() const { return FString(); }

	// The widget the event system selects; it writes this whenever its selection changes.
	UPROPERTY(SelectedComponent, CPF_Edit | CPF_BlueprintVisible)
	TObjectPtr<UVessaWidget> SelectedComponent;
	// The kind of event being delivered, set by the routing before each delivery.
	UPROPERTY(EventType, CPF_Edit | CPF_BlueprintVisible)
	EVessaUIPointerEventType EventType = EVessaUIPointerEventType::Click;
};

#include "Core/VessaWidget.h"
