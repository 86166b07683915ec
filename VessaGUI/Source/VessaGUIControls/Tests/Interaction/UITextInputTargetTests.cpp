#include "UITextInputTestTypes.h"
#include "GameFramework/PlayerController.h"
#include "VessaUIInputSubsystem.h"
#include "VessaUIInputUser.h"
#include "VessaUINestedSurface.h"

#include <gtest/gtest.h>

using FUITextInputTargetTest = FTextInputWorld;

// The input layer reaches an editing field only through its text-target face: characters and
// captured keys routed by the user land in the field while it edits, and nowhere once it stops.
TEST_F(FUITextInputTargetTest, TheInputUserTypesIntoTheFieldThroughItsTextTarget)
{
	Start(TEXT("ab"));
	const UVessaUIInputSubsystem* Subsystem = UVessaUIInputSubsystem::Get(World);
	UVessaUIInputUser* User = Subsystem ? Subsystem->FindInputUser(0) : nullptr;
	ASSERT_NE(User, nullptr);
	ASSERT_EQ(User->GetTextInputTarget(), Input);
	IVessaUITextInputTarget* Target = Cast<IVessaUITextInputTarget>(Input);
	ASSERT_NE(Target, nullptr);
	EXPECT_EQ(Target->GetTextInputOwner(), Input);
	EXPECT_TRUE(Target->IsEditingText());

	EXPECT_TRUE(User->HandleCharacter(TEXT('c')));
	EXPECT_EQ(Input->GetText(), TEXT("abc"));

	// Keys count on their press only, and are read with the player's held modifiers: without a
	// player's input there is nothing to read them from.
	APlayerController* Controller = World->SpawnActor<APlayerController>();
	ASSERT_NE(Controller, nullptr);
	Controller->InitInputSystem();
	EXPECT_FALSE(Target->HandleCapturedKey(EKeys::BackSpace, true, nullptr));
	EXPECT_FALSE(Target->HandleCapturedKey(EKeys::BackSpace, false, Controller));
	EXPECT_EQ(Input->GetText(), TEXT("abc"));
	EXPECT_TRUE(Target->HandleCapturedKey(EKeys::BackSpace, true, Controller));
	EXPECT_EQ(Input->GetText(), TEXT("ab"));
	TArray<FKey> Captured;
	Target->GetCapturedKeys(Captured);
	EXPECT_TRUE(Captured.Contains(EKeys::BackSpace));

	Target->StopEditingText();
	EXPECT_FALSE(Target->IsEditingText());
	EXPECT_FALSE(Input->IsInputActive());
	User->HandleCharacter(TEXT('x'));
	EXPECT_EQ(Input->GetText(), TEXT("ab"));
}
