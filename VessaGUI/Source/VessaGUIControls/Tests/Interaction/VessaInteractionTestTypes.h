#pragma once
// Script-side listeners for the interaction components: each writes "Tag" or "Tag:value" into
// a shared event list, so one list shows native and script events in the order they came.
#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "UObject/ScriptDelegates.h"
#include "VessaControlsTestWorld.h"

class UInteractionListener : public UObject
{
	UCLASS_BODY(UInteractionListener, UObject, VessaGUIControlsTests)

public:
	UFUNCTION(OnEvent, FUNC_None)
	void OnEvent();
	UFUNCTION(OnBool, FUNC_None, "Value")
	void OnBool(bool Value);
	UFUNCTION(OnInt, FUNC_None, "Value")
	void OnInt(int32 Value);
	UFUNCTION(OnFloat, FUNC_None, "Value")
	void OnFloat(float Value);

	TArray<FString>* Events = nullptr;
	FString Tag;
	TFunction<void()> Hook;
};

// A world whose widgets carry the component under test, started like a running screen.
class FInteractionWorld : public FControlsWorld
{
protected:
	template <typename T>
	T* AddWidgetWith(const TCHAR* Name, UVessaWidget* Parent = nullptr)
	{
		return static_cast<T*>(AddWidget(Name, Parent)->AddComponent(T::StaticClass()));
	}
	UVessaWidget* AddWidget(const TCHAR* Name, UVessaWidget* Parent = nullptr);
	UVessaPointerEventData* Pointer(int32 PointerId = 0);
	// One world frame: components added since the last one start, tweens and ticks run.
	void Frame(float DeltaSeconds = 0.05f);

	// A script listener on Delegate that writes Tag (and the value) into Events.
	template <typename TDelegate>
	UInteractionListener* Listen(TDelegate& Delegate, const TCHAR* Tag, const TCHAR* Function = TEXT("OnEvent"))
	{
		UInteractionListener* Listener = NewObject<UInteractionListener>(World);
		Listener->Events = &Events;
		Listener->Tag = Tag;
		FScriptDelegate Bound;
		Bound.BindUFunction(Listener, FName(Function));
		Delegate.Add(Bound);
		return Listener;
	}

	TArray<FString> Take()
	{
		TArray<FString> Out = Events;
		Events.Reset();
		return Out;
	}

	TArray<FString> Events;
};

inline void PrintTo(const TArray<FString>& Entries, std::ostream* Out)
{
	*Out << "[";
	for (int32 I = 0; I < Entries.Num(); ++I)
	{
		*Out << (I ? ", " : "") << TCHAR_TO_UTF8(*Entries[I]);
	}
	*Out << "]";
}
