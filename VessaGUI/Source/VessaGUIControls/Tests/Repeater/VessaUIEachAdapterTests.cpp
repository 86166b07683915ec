/*
 * Runs a list adapter from binding to visible cells in a test world. SetUp builds a recyclable
 * scroll view with one cell template and a binding. Start then fills the owner, lets the host
 * prepare the template and create the adapter, and starts the tree last. Shown and MarkShown read
 * or overwrite the live cells, so the tests judge a refresh by what the cells display. The last
 * test does without the fixture and checks how the module sets and clears the global host pointer.
 */
#include "Repeater/VessaUIEachAdapter.h"

#include "Core/VessaGUIControlsModule.h"
#include "Interaction/UIListView.h"
#include "Interaction/VessaInteractionTestTypes.h"
#include "Repeater/VessaControlsAdapterHost.h"
#include "Visuals/VessaText.h"

// An item with a title the cells show.
class UEachAdapterTests_Card : public UObject
{
	UCLASS_BODY(UEachAdapterTests_Card, UObject, VessaGUIControlsTests)

public:
	UPROPERTY(Title)
	FText Title;
};

// An object the owner reaches by a property path, holding cards of its own.
class UEachAdapterTests_Deck : public UObject
{
	UCLASS_BODY(UEachAdapterTests_Deck, UObject, VessaGUIControlsTests)

public:
	UPROPERTY(Cards)
	TArray<TObjectPtr<UObject>> Cards;
};

// The user widget that declares the repeater: its cards, a deck, and a function source.
class UEachAdapterTests_Owner : public UVessaUserWidget
{
	UCLASS_BODY(UEachAdapterTests_Owner, UVessaUserWidget, VessaGUIControlsTests)

public:
	// Gives at most two cards, so for an owner with three the function source yields Ace and Bard
	// while the Cards property yields all three. The result thus tells which source was read.
	UFUNCTION(GetFirstCards, FUNC_BlueprintCallable)
	TArray<UObject*> GetFirstCards() const
	{
		TArray<UObject*> Out;
		// Both bounds are checked before the read, so an owner with no card or one card gives a
		// shorter list.
		for (int32 Index = 0; Index < Cards.Num() && Index < 2; ++Index)
		{
			Out.Add(Cards[Index]);
		}
		return Out;
	}

	UPROPERTY(Cards)
	TArray<TObjectPtr<UObject>> Cards;
	// Null until a test sets it. The path case names this property as its single step and then
	// reads Cards on the deck, not on the owner.
	UPROPERTY(Deck)
	TObjectPtr<UEachAdapterTests_Deck> Deck;
};

// A host someone else installed.
class FEachAdapterTests_ForeignHost : public FVessaUIAdapterHost
{
public:
	// The stubs below only satisfy the interface; the module test compares the address of this
	// object and calls none of them.
	bool AcceptsHost(UVessaWidget*) const override { return false; }
	bool PrepareRepeaterWidget(UVessaWidget*, UVessaWidget*) override { return true; }
	void SetRepeaterContent(UVessaWidget*, UVessaWidget*) override {}
	UObject* CreateAdapter(UVessaUserWidget*, const FVessaWidgetEachBinding&, UVessaWidget*, UVessaWidget*, UVessaWidget*) override { return nullptr; }
	void RefreshAdapter(UObject*) override {}
	const FVessaWidgetEachBinding* GetAdapterBinding(const UObject*) const override { return nullptr; }
};

namespace
{
// A 200 x 200 view over a content widget with a 200 x 20 cell template holding a "Title" text.
class FVessaUIEachAdapterTest : public FInteractionWorld
{
protected:
	void SetUp() override
	{
		FInteractionWorld::SetUp();
		ViewWidget = AddWidget(TEXT("View"));
		ViewWidget->SetWidth(200.f);
		ViewWidget->SetHeight(200.f);
		Content = AddWidget(TEXT("Content"), ViewWidget);
		Content->SetPivot(FVector2D(0, 1));
		Content->SetWidth(200.f);
		Content->SetHeight(200.f);
		Template = AddWidget(TEXT("Cell"), Content);
		Template->SetWidth(200.f);
		// A view 200 high has room for ten cells of 20, so the lists of two to four items used
		// here fit without scrolling and Shown can report all of them.
		Template->SetHeight(20.f);
		UVessaWidget* Title = AddWidget(TEXT("Title"), Template);
		Title->CreateNewVisual(UVessaText::StaticClass());
		View = ViewWidget->AddComponent<UUIRecyclableScrollView>();
		Owner = NewObject<UEachAdapterTests_Owner>(World);

		// The binding reads as follows: take the array Cards from the source object and, for each
		// item, pass its Title to SetText on the visual of the cell's child named Title.
		Binding.SourceName = FName(TEXT("Cards"));
		FVessaWidgetEntryBinding Entry;
		Entry.TargetWidgetDisplayName = FName(TEXT("Title"));
		Entry.Target = EVessaWidgetBindingTarget::Visual;
		Entry.SetterName = FName(TEXT("SetText"));
		Entry.ItemMember = FName(TEXT("Title"));
		Binding.EntryBindings.Add(Entry);
	}

	UEachAdapterTests_Card* Card(const TCHAR* Title)
	{
		UEachAdapterTests_Card* Made = NewObject<UEachAdapterTests_Card>(World);
		Made->Title = FText::FromString(Title);
		return Made;
	}

	// Returns null if the host creates nothing or an object of another type, so callers assert on
	// the result before they use it.
	UVessaUIEachAdapter* Start(std::initializer_list<const TCHAR*> Titles)
	{
		for (const TCHAR* Title : Titles)
		{
			Owner->Cards.Add(Card(Title));
		}
		FVessaControlsAdapterHost& Host = FVessaControlsAdapterHost::Get();
		// The bare template has no list entry yet, so there is something to prepare and the call
		// returns true. It returns false once nothing needs changing, as the host test shows.
		EXPECT_TRUE(Host.PrepareRepeaterWidget(ViewWidget, Template));
		UVessaUIEachAdapter* Adapter = Cast<UVessaUIEachAdapter>(Host.CreateAdapter(Owner, Binding, ViewWidget, Template, Content));
		StartTree();
		return Adapter;
	}

	// The titles the active cells show, in display order.
	TArray<FString> Shown() const
	{
		TArray<FUIRecyclableScrollViewCellContainer> Cells;
		View->GetUserFriendlyCacheCellList(Cells);
		TArray<FString> Out;
		for (const FUIRecyclableScrollViewCellContainer& Cell : Cells)
		{
			// Cells without a widget and inactive ones are passed over. An active cell keeps its
			// place in the result even without a title text, and shows up as a dash.
			if (Cell.Widget && Cell.Widget->GetWidgetActive())
			{
				UVessaWidget* Title = Cell.Widget->FindChildByDisplayName(TEXT("Title"));
				const UVessaText* Text = Title ? Cast<UVessaText>(Title->GetVisual()) : nullptr;
				Out.Add(Text ? Text->GetText().ToString() : FString(TEXT("-")));
			}
		}
		return Out;
	}

	// Writes into the cells past the adapter, while the items keep their titles. A later refill
	// replaces the mark with the title, and a refresh that leaves the cells alone keeps it.
	void MarkShown(const TCHAR* Mark)
	{
		TArray<FUIRecyclableScrollViewCellContainer> Cells;
		View->GetUserFriendlyCacheCellList(Cells);
		for (const FUIRecyclableScrollViewCellContainer& Cell : Cells)
		{
			if (UVessaWidget* Title = Cell.Widget ? Cell.Widget->FindChildByDisplayName(TEXT("Title")) : nullptr)
			{
				Cast<UVessaText>(Title->GetVisual())->SetText(FText::FromString(Mark));
			}
		}
	}

	UVessaWidget* ViewWidget = nullptr;
	UVessaWidget* Content = nullptr;
	UVessaWidget* Template = nullptr;
	UUIRecyclableScrollView* View = nullptr;
	UEachAdapterTests_Owner* Owner = nullptr;
	FVessaWidgetEachBinding Binding;
};
}

TEST_F(FVessaUIEachAdapterTest, CellsShowTheirItemsAndARefreshRebuildsOnlyWhatChanged)
{
	UVessaUIEachAdapter* Adapter = Start({TEXT("Ace"), TEXT("Bard"), TEXT("Crow")});
	ASSERT_NE(Adapter, nullptr);
	EXPECT_EQ(Adapter->GetOuter(), Owner);
	EXPECT_EQ(View->GetDataSource().GetObject(), Adapter);
	EXPECT_NE(Template->GetComponent<UUIListEntry>(), nullptr);
	EXPECT_EQ(Shown(), TArray<FString>({TEXT("Ace"), TEXT("Bard"), TEXT("Crow")}));
	// Compares addresses, so the host must hand out the spec stored in the adapter and not an
	// equal copy.
	EXPECT_EQ(FVessaControlsAdapterHost::Get().GetAdapterBinding(Adapter), &Adapter->GetSpec());

	// The same objects in the same order: no cell is filled again.
	MarkShown(TEXT("kept"));
	FVessaControlsAdapterHost::Get().RefreshAdapter(Adapter);
	EXPECT_EQ(Shown(), TArray<FString>({TEXT("kept"), TEXT("kept"), TEXT("kept")}));

	// One object replaced: the cells are filled again, the list keeps its length.
	Owner->Cards[1] = Card(TEXT("Dove"));
	Adapter->Refresh();
	EXPECT_EQ(Shown(), TArray<FString>({TEXT("Ace"), TEXT("Dove"), TEXT("Crow")}));
	EXPECT_EQ(View->GetItemCount(), 3);

	// One object added: the list is made again for four.
	Owner->Cards.Add(Card(TEXT("Eel")));
	Adapter->Refresh();
	EXPECT_EQ(View->GetItemCount(), 4);
	EXPECT_EQ(Shown(), TArray<FString>({TEXT("Ace"), TEXT("Dove"), TEXT("Crow"), TEXT("Eel")}));
}

TEST_F(FVessaUIEachAdapterTest, ABindingWhoseWidgetACellLacksSkipsOnlyThatCell)
{
	UVessaUIEachAdapter* Adapter = Start({TEXT("Ace"), TEXT("Bard")});
	ASSERT_NE(Adapter, nullptr);
	TArray<FUIRecyclableScrollViewCellContainer> Cells;
	View->GetUserFriendlyCacheCellList(Cells);
	ASSERT_GE(Cells.Num(), 2);
	UVessaWidget* Renamed = Cells[0].Widget->FindChildByDisplayName(TEXT("Title"));
	Renamed->SetDisplayName(TEXT("Caption"));
	// Both items are replaced because a refresh with unchanged objects fills no cell, and the
	// missing child would then never be looked up.
	Owner->Cards[0] = Card(TEXT("Crow"));
	Owner->Cards[1] = Card(TEXT("Dove"));
	Adapter->Refresh();
	// The renamed text still reads Ace from the first fill, since the binding found no child named
	// Title in that cell. Shown finds none there either and gives a dash, while the second cell
	// goes from Bard to Dove.
	EXPECT_EQ(Cast<UVessaText>(Renamed->GetVisual())->GetText().ToString(), FString(TEXT("Ace")));
	EXPECT_EQ(Shown(), TArray<FString>({TEXT("-"), TEXT("Dove")}));
}

TEST_F(FVessaUIEachAdapterTest, ItemsComeFromTheOwnerAPathOrAFunction)
{
	struct FCase
	{
		const TCHAR* Name;
		// Property names walked from the owner before the source is read; an empty path reads the
		// owner itself.
		TArray<FName> Path;
		FName Source;
		bool bFunction;
		TArray<FString> Expected;
	};
	// The path row goes from the owner to Deck to Cards and finds the one card titled Deck. An
	// unknown member or path step gives an empty list, not a failure.
	const FCase Cases[] = {
		{TEXT("owner"), {}, FName(TEXT("Cards")), false, {TEXT("Ace"), TEXT("Bard"), TEXT("Crow")}},
		{TEXT("path"), {FName(TEXT("Deck"))}, FName(TEXT("Cards")), false, {TEXT("Deck")}},
		{TEXT("function"), {}, FName(TEXT("GetFirstCards")), true, {TEXT("Ace"), TEXT("Bard")}},
		{TEXT("no such member"), {}, FName(TEXT("Missing")), false, {}},
		{TEXT("path to nothing"), {FName(TEXT("Nowhere"))}, FName(TEXT("Cards")), false, {}},
	};
	for (const TCHAR* Title : {TEXT("Ace"), TEXT("Bard"), TEXT("Crow")})
	{
		Owner->Cards.Add(Card(Title));
	}
	Owner->Deck = NewObject<UEachAdapterTests_Deck>(World);
	Owner->Deck->Cards.Add(Card(TEXT("Deck")));
	for (const FCase& Case : Cases)
	{
		// A copy for each row keeps the fixture's entry bindings and changes the source fields
		// alone.
		FVessaWidgetEachBinding Each = Binding;
		Each.SourcePath = Case.Path;
		Each.SourceName = Case.Source;
		Each.bSourceIsFunction = Case.bFunction;
		UVessaUIEachAdapter* Adapter = NewObject<UVessaUIEachAdapter>(Owner);
		// All rows initialize their adapter on the same view, so each adapter is judged by its own
		// items and count, not by what the view shows.
		Adapter->Initialize(Owner, Each, View);
		TArray<FString> Titles;
		for (UObject* Item : Adapter->Items)
		{
			Titles.Add(Cast<UEachAdapterTests_Card>(Item)->Title.ToString());
		}
		EXPECT_EQ(Titles, Case.Expected) << TCHAR_TO_UTF8(Case.Name);
		EXPECT_EQ(Adapter->GetItemCount_Implementation(), Case.Expected.Num());
	}
}

TEST_F(FVessaUIEachAdapterTest, TheHostTakesOnlyLiveWidgetsWithARecyclableView)
{
	FVessaControlsAdapterHost& Host = FVessaControlsAdapterHost::Get();
	UVessaWidget* Plain = AddWidget(TEXT("Plain"));
	EXPECT_TRUE(Host.AcceptsHost(ViewWidget));
	EXPECT_FALSE(Host.AcceptsHost(Plain));
	EXPECT_FALSE(Host.AcceptsHost(nullptr));
	// A refused creation must leave the view untouched, which is why its data source is still null
	// afterwards.
	EXPECT_EQ(Host.CreateAdapter(Owner, Binding, Plain, Template, Content), nullptr);
	EXPECT_EQ(Host.CreateAdapter(Owner, Binding, ViewWidget, nullptr, Content), nullptr);
	EXPECT_EQ(View->GetDataSource().GetObject(), nullptr);
	EXPECT_EQ(Host.GetAdapterBinding(Owner), nullptr);
	// The owner is not an adapter. This call has no result to check; it only has to return.
	Host.RefreshAdapter(Owner);

	// A template with a cell component of its own gets no list entry; a view scrolling both ways
	// or neither is made vertical only, one already set to a single axis keeps it.
	Template->AddComponent<UUIListEntry>();
	View->SetHorizontal(true);
	View->SetVertical(true);
	// True comes from the axis change alone here: the template already has its list entry, and the
	// count of one shows that no second was added.
	EXPECT_TRUE(Host.PrepareRepeaterWidget(ViewWidget, Template));
	EXPECT_EQ(Template->GetComponents(UUIListEntry::StaticClass()).Num(), 1);
	EXPECT_FALSE(View->Horizontal);
	View->SetHorizontal(true);
	View->SetVertical(false);
	EXPECT_FALSE(Host.PrepareRepeaterWidget(ViewWidget, Template));
	EXPECT_TRUE(View->Horizontal);

	UVessaWidget* Other = AddWidget(TEXT("Other"), ViewWidget);
	Host.SetRepeaterContent(ViewWidget, Other);
	EXPECT_EQ(View->Content.Get(), Other);
	// Plain has no recyclable view, so the call is ignored and the content set before stays.
	Host.SetRepeaterContent(Plain, Content);
	EXPECT_EQ(View->Content.Get(), Other);

	// A dying adapter has no binding to give.
	UVessaUIEachAdapter* Adapter = Cast<UVessaUIEachAdapter>(Host.CreateAdapter(Owner, Binding, ViewWidget, Template, Content));
	ASSERT_NE(Adapter, nullptr);
	// Creating the adapter also sets the view's content, replacing the widget put there above.
	EXPECT_EQ(View->Content.Get(), Content);
	// The object is only flagged here and its memory is still there, so a null check in the host
	// would not be enough.
	Adapter->MarkAsGarbage();
	EXPECT_EQ(Host.GetAdapterBinding(Adapter), nullptr);
}

TEST(VessaControlsRepeaterHost, TheModuleInstallsItsHostAndRemovesOnlyItsOwn)
{
	// The host pointer is global, so it is saved here and put back at the end for whatever runs
	// next.
	FVessaUIAdapterHost* const Before = VessaUI::GetAdapterHost();
	FVessaUIAdapterHost* const Ours = &FVessaControlsAdapterHost::Get();
	// Lives on the stack, so the global pointer must have moved on before the test returns. The
	// install near the end replaces it.
	FEachAdapterTests_ForeignHost Foreign;

	VessaUI::SetAdapterHost(nullptr);
	FVessaGUIControlsModule Module;
	Module.StartupModule();
	EXPECT_EQ(VessaUI::GetAdapterHost(), Ours);
	VessaControls::RemoveRepeaterHost();
	EXPECT_EQ(VessaUI::GetAdapterHost(), nullptr);

	VessaUI::SetAdapterHost(&Foreign);
	// Removal acts only when the module's own host is installed, so the foreign one stays.
	// Installing makes no such check and replaces it.
	VessaControls::RemoveRepeaterHost();
	EXPECT_EQ(VessaUI::GetAdapterHost(), &Foreign);
	VessaControls::InstallRepeaterHost();
	EXPECT_EQ(VessaUI::GetAdapterHost(), Ours);
	VessaUI::SetAdapterHost(Before);
}
