/*
 * Checks how emoji and rich-text image data turn text placements into pooled widgets, and how the
 * sprite sequence player steps through frames. Each test builds its own FImageWorld, whose four
 * sprites serve as animation frames and are told apart by pointer alone. The two pool tests pass
 * the same widget array to successive updates, so each step starts from what the last one left and
 * the steps can't be reordered. Animation time moves only when a test calls Frame, which ticks the
 * world by hand.
 */
#include "../VessaWidgetTestTypes.h"
#include "Assets/VessaUISpriteData.h"
#include "Core/VessaUIRichTextImageData.h"
#include "CoreGlobals.h"
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "Fonts/VessaUIFontEmojiData.h"
#include "Library/VessaImageSequencePlayer.h"
#include "Text/VessaTextLayoutResult.h"
#include "Visuals/VessaSprite.h"
#include "Visuals/VessaSpriteBase.h"

#include <gtest/gtest.h>

namespace
{
using VessaWidgetTests::MakeWidget;

// A game world with a game instance (whose tween manager drives the players) and one owner.
struct FImageWorld
{
	FImageWorld()
	{
		// Counts up across tests in the process, so each world gets its own name:
		// ImageWidgetWorld1, ImageWidgetWorld2 and so on.
		static int32 Serial = 0;
		GameInstance = NewObject<UGameInstance>(GetTransientPackage(), UGameInstance::StaticClass());
		// The fixture holds plain pointers that the garbage collector can't see; the root set
		// keeps the game instance, and below it the world, alive until the destructor.
		GameInstance->AddToRoot();
		GameInstance->Init();
		World = UWorld::CreateWorld(EWorldType::Game, false, FName(*FString::Printf(TEXT("ImageWidgetWorld%d"), ++Serial)), GameInstance);
		World->AddToRoot();
		GameInstance->SetWorld(World);
		World->BeginPlay();
		Owner = MakeWidget(World, TEXT("Owner"));
		UVessaWidget::RegisterHierarchy(Owner);
		for (int32 K = 0; K < 4; ++K)
		{
			// Sprites are left at their defaults, with no texture or size, because the tests
			// compare only their addresses.
			UVessaUISpriteData* Sprite = NewObject<UVessaUISpriteData>(World);
			Sprites.Add(Sprite);
		}
	}
	~FImageWorld()
	{
		// The world goes first, since it was created with the game instance and may still use it
		// while being destroyed.
		World->DestroyWorld(false);
		World->RemoveFromRoot();
		GameInstance->Shutdown();
		GameInstance->RemoveFromRoot();
	}
	void Frame(float DeltaTime = 0.1f)
	{
		// No engine loop runs here to advance the global frame counter, and World->Tick doesn't do
		// it, so code that compares frame numbers would see one endless frame.
		++GFrameCounter;
		World->Tick(LEVELTICK_All, DeltaTime);
		World->SendAllEndOfFrameUpdates();
	}
	// Returns the first Count sprites in order, so Frames(1) is the list holding Sprites[0]. Count
	// can be at most 4, the number the constructor makes.
	TArray<TObjectPtr<UVessaUISpriteData_BaseObject>> Frames(int32 Count) const
	{
		TArray<TObjectPtr<UVessaUISpriteData_BaseObject>> Out;
		for (int32 K = 0; K < Count; ++K) Out.Add(Sprites[K]);
		return Out;
	}

	UGameInstance* GameInstance = nullptr;
	UWorld* World = nullptr;
	UVessaWidget* Owner = nullptr;
	TArray<UVessaUISpriteData*> Sprites;
};

// Gives null when the visual is missing or of another class; the widget itself must not be null.
UVessaSpriteBase* SpriteOf(UVessaWidget* Widget) { return Cast<UVessaSpriteBase>(Widget->GetVisual()); }

FVessaUIText_Emoji Emoji(uint32 Code, const FString& Sequence, FVector2D Position)
{
	FVessaUIText_Emoji Placement;
	Placement.EmojiCode = Code;
	Placement.Sequence = Sequence;
	Placement.Position = Position;
	Placement.Size = FVector2D(16.0, 16.0);
	return Placement;
}

// Builds the lookup key of an emoji made of one code point, the form under which the test's map
// stores its items.
FVessaUIFontEmojiKey SingleCode(uint32 Code)
{
	FVessaUIFontEmojiKey Key;
	Key.Sequence.Add(int32(Code));
	return Key;
}
} // namespace

TEST(VessaImageWidgetPool, EmojiWidgetsFollowThePlacements)
{
	FImageWorld W;
	UVessaUIFontEmojiData* Data = NewObject<UVessaUIFontEmojiData>(W.World);
	constexpr uint32 Heart = 0x2764;
	constexpr uint32 Star = 0x2B50;
	constexpr uint32 Smile = 0x1F600;
	TMap<FVessaUIFontEmojiKey, FVessaUIFontEmojiDataItem> Map;
	FVessaUIFontEmojiDataItem HeartItem;
	HeartItem.Frames = W.Frames(1);
	Map.Add(SingleCode(Heart), HeartItem);
	FVessaUIFontEmojiDataItem StarItem;
	StarItem.Frames = W.Frames(3);
	// An explicit 0 is an override in its own right. SmileItem below leaves the field at its
	// default and so falls back to the rate set on the data.
	StarItem.OverrideAnimationFps = 0.f;
	Map.Add(SingleCode(Star), StarItem);
	FVessaUIFontEmojiDataItem SmileItem;
	SmileItem.Frames = W.Frames(2);
	Map.Add(SingleCode(Smile), SmileItem);
	Data->SetDataMap(Map);
	Data->SetAnimationFps(6.f);

	FString HeartText;
	HeartText.AppendChar(TCHAR(Heart));
	// The text now holds two code units while the map key holds only 0x2764, so the lookup has to
	// match despite the trailing selector.
	HeartText.AppendChar(TCHAR(0xFE0F));
	TArray<FVessaUIText_Emoji> Placements = {Emoji(Heart, HeartText, FVector2D(10.0, 0.0)), Emoji(Star, FString(), FVector2D(30.0, 0.0)),
		Emoji(Smile, FString(), FVector2D(50.0, 0.0))};
	TArray<UVessaWidget*> Pool;
	Data->UpdateEmojiWidgets(W.Owner, Placements, Pool);
	ASSERT_EQ(Pool.Num(), 3);
	EXPECT_EQ(W.Owner->GetChildren().Num(), 3);
	// The name carries the code in decimal: 0x2764 gives "[10084]".
	EXPECT_EQ(Pool[0]->GetDisplayName(), FString::Printf(TEXT("[%d]"), int32(Heart)));
	EXPECT_TRUE(Pool[0]->HasAnyFlags(RF_Transient));
	// The heart with its variation selector is the single-code item: one frame, no player.
	ASSERT_NE(SpriteOf(Pool[0]), nullptr);
	EXPECT_EQ(SpriteOf(Pool[0])->GetSprite(), W.Sprites[0]);
	EXPECT_EQ(Pool[0]->GetComponent<UUISpriteSequencePlayer>(), nullptr);
	EXPECT_EQ(Pool[0]->GetAnchoredPosition(), FVector2D(10.0, 0.0));
	// Found by its code when the sequence is empty; a rate of 0 is the player's floor, not the data's.
	UUISpriteSequencePlayer* StarPlayer = Pool[1]->GetComponent<UUISpriteSequencePlayer>();
	ASSERT_NE(StarPlayer, nullptr);
	EXPECT_FLOAT_EQ(StarPlayer->GetFps(), 1e-4f);
	EXPECT_EQ(StarPlayer->GetSpriteSequence().Num(), 3);
	EXPECT_FALSE(StarPlayer->GetSnapSpriteSize());
	UUISpriteSequencePlayer* SmilePlayer = Pool[2]->GetComponent<UUISpriteSequencePlayer>();
	ASSERT_NE(SmilePlayer, nullptr);
	EXPECT_FLOAT_EQ(SmilePlayer->GetFps(), 6.f) << "-1 takes the data's rate";
	EXPECT_TRUE(SmilePlayer->GetIsPlaying()) << "a game world plays";

	// Three placements to one keeps the first widget; back to three makes two new ones.
	UVessaWidget* First = Pool[0];
	// Kept for its address only; the widget behind it is gone after the next update, so it must
	// not be dereferenced.
	UVessaWidget* Second = Pool[1];
	Data->UpdateEmojiWidgets(W.Owner, {Placements[0]}, Pool);
	ASSERT_EQ(Pool.Num(), 1);
	EXPECT_EQ(Pool[0], First);
	EXPECT_EQ(W.Owner->GetChildren().Num(), 1);
	Data->UpdateEmojiWidgets(W.Owner, Placements, Pool);
	ASSERT_EQ(Pool.Num(), 3);
	EXPECT_EQ(Pool[0], First);
	EXPECT_NE(Pool[1], Second);

	// A widget destroyed from outside is replaced while the count stays.
	Pool[1]->DestroyWidget();
	Data->UpdateEmojiWidgets(W.Owner, Placements, Pool);
	ASSERT_EQ(Pool.Num(), 3);
	// The pool still held three entries after DestroyWidget, so comparing counts alone would miss
	// the dead one; validity has to be checked per entry.
	ASSERT_TRUE(IsValid(Pool[1]));
	EXPECT_EQ(Pool[1]->GetParent(), W.Owner);
	EXPECT_EQ(Pool[1]->GetAnchoredPosition(), FVector2D(30.0, 0.0));
	EXPECT_NE(Pool[1]->GetComponent<UUISpriteSequencePlayer>(), nullptr);

	// An emoji the data does not know keeps what its widget showed.
	Data->UpdateEmojiWidgets(W.Owner, {Emoji(0x1F47B, FString(), FVector2D(70.0, 5.0))}, Pool);
	// The pool shrank to its first widget, which last showed the heart, so Sprites[0] stays while
	// the position follows the new placement.
	EXPECT_EQ(SpriteOf(Pool[0])->GetSprite(), W.Sprites[0]);
	EXPECT_EQ(Pool[0]->GetAnchoredPosition(), FVector2D(70.0, 5.0));
}

TEST(VessaImageWidgetPool, RichTextImagesSwitchBetweenOneFrameAndAPlayer)
{
	FImageWorld W;
	UVessaUIRichTextImageData* Data = NewObject<UVessaUIRichTextImageData>(W.World);
	FVessaUIRichTextImageItemData Coin;
	Coin.Frames = W.Frames(4);
	Coin.OverrideAnimationFps = 12.f;
	TMap<FName, FVessaUIRichTextImageItemData> Map;
	Map.Add(TEXT("coin"), Coin);
	Data->SetImageMap(Map);

	FVessaUIText_RichTextImageTag Tag;
	Tag.TagName = TEXT("coin");
	Tag.Position = FVector2D(4.0, 2.0);
	Tag.Size = FVector2D(20.0, 20.0);
	Tag.TintColor = FColor(10, 20, 30, 255);
	TArray<UVessaWidget*> Created;
	Data->UpdateRichTextImageObjects(W.Owner, {Tag}, Created);
	ASSERT_EQ(Created.Num(), 1);
	UVessaWidget* Widget = Created[0];
	EXPECT_EQ(Widget->GetDisplayName(), TEXT("[coin]"));
	EXPECT_EQ(SpriteOf(Widget)->GetColor(), Tag.TintColor);
	UUISpriteSequencePlayer* Player = Widget->GetComponent<UUISpriteSequencePlayer>();
	ASSERT_NE(Player, nullptr);
	EXPECT_FLOAT_EQ(Player->GetFps(), 12.f);

	// The world's frames drive the clock; at 12 fps 0.25 s shows frame 3.
	for (int32 K = 0; K < 3 && Player->GetElapsedTime() <= 0.f; ++K) W.Frame(0.25f);
	// The loop stops at the first frame that moves the clock, so exactly one 0.25 s step is
	// counted even if earlier frames left it at 0.
	EXPECT_FLOAT_EQ(Player->GetElapsedTime(), 0.25f);
	EXPECT_EQ(SpriteOf(Widget)->GetSprite(), W.Sprites[3]);

	// One frame now: that sprite, and the player is gone.
	Coin.Frames = W.Frames(1);
	// The map holds a copy of Coin, so editing Coin alone changes nothing; adding under the same
	// key replaces the old entry, and SetImageMap passes it on.
	Map.Add(TEXT("coin"), Coin);
	Data->SetImageMap(Map);
	Data->UpdateRichTextImageObjects(W.Owner, {Tag}, Created);
	EXPECT_EQ(Created[0], Widget);
	EXPECT_EQ(SpriteOf(Widget)->GetSprite(), W.Sprites[0]);
	EXPECT_EQ(Widget->GetComponent<UUISpriteSequencePlayer>(), nullptr);

	// No frames: the default sprite; an unknown tag keeps it and only moves and tints.
	Coin.Frames.Reset();
	Map.Add(TEXT("coin"), Coin);
	Data->SetImageMap(Map);
	Data->UpdateRichTextImageObjects(W.Owner, {Tag}, Created);
	EXPECT_EQ(SpriteOf(Widget)->GetSprite(), UVessaUISpriteData::GetDefaultWhiteSolid());
	FVessaUIText_RichTextImageTag Unknown = Tag;
	Unknown.TagName = TEXT("gem");
	Unknown.TintColor = FColor(1, 2, 3, 4);
	Data->UpdateRichTextImageObjects(W.Owner, {Unknown}, Created);
	EXPECT_EQ(Widget->GetDisplayName(), TEXT("[gem]"));
	EXPECT_EQ(SpriteOf(Widget)->GetColor(), Unknown.TintColor);

	Data->UpdateRichTextImageObjects(W.Owner, {}, Created);
	EXPECT_TRUE(Created.IsEmpty());
	// An empty list must detach the widgets from the owner as well as empty the array.
	EXPECT_TRUE(W.Owner->GetChildren().IsEmpty());
}

TEST(VessaImageWidgetPool, TheSpritePlayerWrapsOnceAndStopsAtTheEndOfOnePass)
{
	FImageWorld W;
	UVessaWidget* Widget = MakeWidget(W.World, TEXT("Player"));
	Widget->SetParent(W.Owner, false);
	Widget->CreateNewVisual(UVessaSprite::StaticClass());
	UUISpriteSequencePlayer* Player = Widget->AddComponent<UUISpriteSequencePlayer>();
	ASSERT_NE(Player, nullptr);
	Player->SetFps(10.f);
	TArray<UVessaUISpriteData_BaseObject*> Sequence;
	for (UVessaUISpriteData* Sprite : W.Sprites) Sequence.Add(Sprite);
	Player->SetSpriteSequence(Sequence);
	// Four sprites at 10 fps: 4 / 10 = 0.4 s for a pass.
	EXPECT_FLOAT_EQ(Player->GetDuration(), 0.4f);
	Player->Play();
	ASSERT_TRUE(Player->GetIsPlaying());
	EXPECT_EQ(SpriteOf(Widget)->GetSprite(), W.Sprites[0]) << "playing shows frame 0 at once";
	// A 1 s step over a 0.4 s pass wraps once: 0.6 s, frame 6 clamped to the last sprite.
	for (int32 K = 0; K < 3 && Player->GetElapsedTime() <= 0.f; ++K) W.Frame(1.f);
	// A full modulo would give 0.2 s and sprite 2, so this value and the sprite below tell a
	// single subtraction from a true wrap.
	EXPECT_NEAR(Player->GetElapsedTime(), 0.6f, 1e-4f);
	EXPECT_EQ(SpriteOf(Widget)->GetSprite(), W.Sprites[3]);
	// Emptying the list stops it.
	Player->SetSpriteSequence({});
	EXPECT_FALSE(Player->GetIsPlaying());
	Player->SetFps(0.f);
	EXPECT_FLOAT_EQ(Player->GetFps(), 1e-4f);
}
