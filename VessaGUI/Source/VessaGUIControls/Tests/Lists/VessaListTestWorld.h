#pragma once
// A started world with one list (a bare subclass of the base) whose viewport has a fixed length,
// rows 40 high without spacing or padding, and a journal of its row and selection events.
#include "Components/UIButton.h"
#include "Engine/LocalPlayer.h"
#include "GameFramework/PlayerController.h"
#include "Interaction/VessaInteractionTestTypes.h"
#include "Lists/VessaListView.h"

#include <gtest/gtest.h>

inline void PrintTo(const TArray<int32>& Entries, std::ostream* Out)
{
	*Out << "[";
	for (int32 I = 0; I < Entries.Num(); ++I)
	{
		*Out << (I ? ", " : "") << Entries[I];
	}
	*Out << "]";
}

// The base is abstract; the plain list adds only its inline style, which these tests set.
class UListViewBaseTests_List : public UVessaListView
{
	UCLASS_BODY(UListViewBaseTests_List, UVessaListView, VessaGUIControlsTests)

public:
	UListViewBaseTests_List() = default;
};

class FVessaListViewBaseTest : public FInteractionWorld
{
protected:
	void SetUp() override
	{
		FInteractionWorld::SetUp();
		List = MakeControl<UListViewBaseTests_List>();
		ASSERT_NE(List, nullptr);
		ASSERT_TRUE(List->GetUnboundRequiredParts().IsEmpty());
		SetViewportLength(300.0f);
		List->Style.RowHeight = 40.0f;
		List->Style.RowSpacing = 0.0f;
		List->Style.Padding = FMargin(0.0f, 0.0f, 0.0f, 0.0f);
		List->SetStyleSource(EVessaUIStyleSource::Inline);
		List->OnRowGeneratedNative.AddLambda([this](int32 Item, UVessaWidget*, UObject*) { Events.Add(FString::Printf(TEXT("bind:%d"), Item)); });
		List->OnRowReleasedNative.AddLambda([this](int32 Item, UVessaWidget*, UObject*) { Events.Add(FString::Printf(TEXT("release:%d"), Item)); });
		List->OnRowsGeneratedNative.AddLambda([this](int32 Count) { Events.Add(FString::Printf(TEXT("rows:%d"), Count)); });
		List->OnItemScrolledIntoViewNative.AddLambda([this](int32 Item, UVessaWidget*, UObject*) { Events.Add(FString::Printf(TEXT("seen:%d"), Item)); });
		List->OnSelectionChangedNative.AddLambda([this](int32 Index) { Events.Add(FString::Printf(TEXT("selection:%d"), Index)); });
	}

	// A list 200 wide; its viewport fills it but for the scroll bar's room at the right.
	void SetViewportLength(float Length)
	{
		List->SetAnchorMin(FVector2D(0.5, 0.5));
		List->SetAnchorMax(FVector2D(0.5, 0.5));
		List->SetSizeDelta(FVector2D(200.0, Length));
	}

	TArray<FText> Texts(int32 Count)
	{
		TArray<FText> Out;
		for (int32 Index = 0; Index < Count; ++Index)
		{
			Out.Add(FText::FromString(FString::Printf(TEXT("Item %d"), Index)));
		}
		return Out;
	}

	TArray<UObject*> Objects(int32 Count, const TCHAR* Prefix = TEXT("Card"))
	{
		TArray<UObject*> Out;
		for (int32 Index = 0; Index < Count; ++Index)
		{
			UVessaWidget* Object = NewObject<UVessaWidget>(World, FName(*FString::Printf(TEXT("%s%d"), Prefix, Index)));
			Out.Add(Object);
		}
		return Out;
	}

	TArray<FString> Names()
	{
		TArray<FString> Out;
		for (UObject* Object : List->GetListItems())
		{
			Out.Add(Object ? Object->GetName() : FString(TEXT("null")));
		}
		return Out;
	}

	// The row button bound to the item; null when no row shows it.
	UUIButton* RowButton(int32 ItemIndex)
	{
		UVessaWidget* Row = List->GetRowWidget(ItemIndex);
		return Row ? Row->GetComponent<UUIButton>() : nullptr;
	}

	// A press, release and click of the pointer on the item's row, as the event system sends them.
	void Click(int32 ItemIndex, int32 PointerId = 0)
	{
		UUIButton* Button = RowButton(ItemIndex);
		ASSERT_NE(Button, nullptr) << "no row shows item " << ItemIndex;
		UVessaPointerEventData* Data = Pointer(PointerId);
		Button->OnPointerDown_Implementation(Data);
		Button->OnPointerUp_Implementation(Data);
		Button->OnPointerClick_Implementation(Data);
	}

	// Local player 0's controller, made on first use; keys held on it are what clicks read.
	APlayerController* Controller()
	{
		if (!PlayerController)
		{
			FString Error;
			ULocalPlayer* Player = GameInstance->CreateLocalPlayer(0, Error, false);
			PlayerController = World->SpawnActor<APlayerController>();
			Player->PlayerController = PlayerController;
			PlayerController->SetPlayer(Player);
			PlayerController->InitInputSystem();
		}
		return PlayerController;
	}
	void Hold(const FKey& Key) { Controller()->InputKey(Key, IE_Pressed); }
	void Let(const FKey& Key) { Controller()->InputKey(Key, IE_Released); }

	TArray<FString> Notices()
	{
		return Take().FilterByPredicate([](const FString& E) { return E.StartsWith(TEXT("selection:")); });
	}

	UListViewBaseTests_List* List = nullptr;
	APlayerController* PlayerController = nullptr;
};

// Refuses the items it holds.
class UListViewBaseTests_Query : public UObject
{
	UCLASS_BODY(UListViewBaseTests_Query, UObject, VessaGUIControlsTests)

public:
	UFUNCTION(IsSelectable, FUNC_None, "ItemIndex", "Item")
	bool IsSelectable(int32 ItemIndex, UObject* Item)
	{
		(void)Item;
		return !Refused.Contains(ItemIndex);
	}

	TSet<int32> Refused;
};


