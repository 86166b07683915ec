#include "LB.h"

#include "Engine/Engine.h"
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "KVRM.h"
#include "UObject/ScriptClass.h"
#include "UObject/UObjectGlobals.h"

#include <gtest/gtest.h>

namespace
{
int32 PingCalls = 0;
int32 TakeCalls = 0;
int32 AnswerCalls = 0;

class UCallTarget : public UObject
{
	UCLASS_BODY(UCallTarget, UObject, KVRM_FUCLBTests)
public:
	UFUNCTION(Ping, FUNC_BlueprintCallable)
	void Ping() { ++PingCalls; }
	UFUNCTION(Take, FUNC_BlueprintCallable, "Count")
	void Take(int32 Count) { TakeCalls += Count + 1; }
	UFUNCTION(Answer, FUNC_BlueprintCallable)
	FString Answer() { ++AnswerCalls; return TEXT("forty-two"); }
};

// An engine as the game has it, a game instance with its subsystems and a world it owns.
struct FCallWorld
{
	FCallWorld()
	{
		OldEngine = GEngine;
		Engine = NewObject<UEngine>();
		Engine->AddToRoot();
		GEngine = Engine;
		GameInstance = NewObject<UGameInstance>();
		GameInstance->AddToRoot();
		GameInstance->Init();
		World = UWorld::CreateWorld(EWorldType::Game, false, NAME_None, GameInstance);
		World->AddToRoot();
		GameInstance->SetWorld(World);
		Payload = UGameInstance::GetSubsystem<UKVRM>(GameInstance);
		PingCalls = TakeCalls = AnswerCalls = 0;
	}
	~FCallWorld()
	{
		World->DestroyWorld(false);
		World->RemoveFromRoot();
		GameInstance->Shutdown();
		GameInstance->RemoveFromRoot();
		GEngine = OldEngine;
		Engine->RemoveFromRoot();
	}
	UEngine* OldEngine = nullptr;
	UEngine* Engine = nullptr;
	UGameInstance* GameInstance = nullptr;
	UWorld* World = nullptr;
	UKVRM* Payload = nullptr;
};
}

TEST(KVRMCallByName, AScriptFunctionRunsOnceAndThePayloadIsEmptied)
{
	FCallWorld W;
	ASSERT_NE(W.Payload, nullptr);
	UClass* Script = UE::CoreUObject::CreateScriptClass(UCallTarget::StaticClass(), TEXT("CallTarget_Script_C"));
	int32 ScriptCalls = 0;
	ASSERT_NE(UE::CoreUObject::AddScriptFunction(Script, TEXT("OnOpened"), [&ScriptCalls](UObject*, UFunction*, void*) { ++ScriptCalls; }), nullptr);
	UObject* Target = NewObject<UObject>(W.World, Script);
	W.Payload->FucPayload = TEXT("left over");
	EXPECT_TRUE(ULB::CallFunctionByName(Target, TEXT("OnOpened")));
	EXPECT_EQ(ScriptCalls, 1);
	EXPECT_TRUE(W.Payload->FucPayload.IsEmpty());
	// Inherited native functions are found too; a return value needs no argument.
	EXPECT_TRUE(ULB::CallFunctionByName(Target, TEXT("Ping")));
	EXPECT_TRUE(ULB::CallFunctionByName(Target, TEXT("Answer")));
	EXPECT_EQ(PingCalls, 1);
	EXPECT_EQ(AnswerCalls, 1);
	EXPECT_TRUE(W.Engine->GetOnScreenDebugMessages().IsEmpty());
}

TEST(KVRMCallByName, RefusalsCallNothing)
{
	FCallWorld W;
	UCallTarget* Target = NewObject<UCallTarget>(W.World);
	W.Payload->FucPayload = TEXT("kept");
	EXPECT_FALSE(ULB::CallFunctionByName(Target, TEXT("")));
	EXPECT_EQ(W.Payload->FucPayload, FString(TEXT("kept")));
	EXPECT_FALSE(ULB::CallFunctionByName(nullptr, TEXT("Ping")));

	// A function with parameters has no values to run with.
	EXPECT_FALSE(ULB::CallFunctionByName(Target, TEXT("Take")));
	EXPECT_EQ(TakeCalls, 0);
	EXPECT_TRUE(W.Engine->GetOnScreenDebugMessages().IsEmpty());

	UCallTarget* Dead = NewObject<UCallTarget>(W.World);
	Dead->MarkAsGarbage();
	EXPECT_FALSE(ULB::CallFunctionByName(Dead, TEXT("Ping")));
	EXPECT_EQ(PingCalls, 0);
}

TEST(KVRMCallByName, AnUnknownNameShowsTheRedMessage)
{
	FCallWorld W;
	UCallTarget* Target = NewObject<UCallTarget>(W.World);
	EXPECT_FALSE(ULB::CallFunctionByName(Target, TEXT("NoSuchThing")));
	const TArray<FOnScreenDebugMessage>& Shown = W.Engine->GetOnScreenDebugMessages();
	ASSERT_EQ(Shown.Num(), 1);
	EXPECT_EQ(Shown[0].Message, FString(TEXT("函数不存在: NoSuchThing")));
	EXPECT_EQ(Shown[0].Key, static_cast<uint64>(-1));
	EXPECT_FLOAT_EQ(Shown[0].TimeToDisplay, 3.f);
	EXPECT_EQ(Shown[0].DisplayColor, FColor::Red);
}

TEST(KVRMCallByName, SlashNamesCarryAPayloadOnlyUnderAnEmptyOrUnderscoreKey)
{
	struct FCase { const TCHAR* Name; const TCHAR* Payload; };
	const FCase Cases[] = {
		{TEXT("_/x"), TEXT("x")},
		{TEXT("/x/y"), TEXT("x/y")},
		{TEXT("_/"), TEXT("")},
		{TEXT("Ping/x"), TEXT("")},
		{TEXT("ab/x"), TEXT("")},
	};
	for (const FCase& Case : Cases)
	{
		FCallWorld W;
		UCallTarget* Target = NewObject<UCallTarget>(W.World);
		W.Payload->FucPayload = TEXT("before");
		EXPECT_FALSE(ULB::CallFunctionByName(Target, Case.Name)) << FString(Case.Name).ToUTF8();
		EXPECT_EQ(W.Payload->FucPayload, FString(Case.Payload)) << FString(Case.Name).ToUTF8();
		EXPECT_EQ(PingCalls, 0) << FString(Case.Name).ToUTF8();
		EXPECT_EQ(W.Engine->GetOnScreenDebugMessages().Num(), 1) << FString(Case.Name).ToUTF8();
	}
}

TEST(KVRMCallByName, NamesThatFindNothingAreNotKeptByTheEngine)
{
	FCallWorld W;
	UCallTarget* Target = NewObject<UCallTarget>(W.World);
	// Each payload differs, as a script's would; none of them may stay in the name table.
	for (const TCHAR* Name : {TEXT("_/kvrm-payload-7f3a91"), TEXT("/kvrm-payload-7f3a92"), TEXT("KvrmNoSuchFunction7f3a93")})
	{
		EXPECT_FALSE(ULB::CallFunctionByName(Target, Name));
		EXPECT_TRUE(FName(Name, FNAME_Find).IsNone()) << FString(Name).ToUTF8();
	}
	// A known function is still found and run.
	EXPECT_TRUE(ULB::CallFunctionByName(Target, TEXT("Ping")));
	EXPECT_EQ(PingCalls, 1);
}

TEST(KVRMCallByName, WithoutAGameInstanceTheCallStillRuns)
{
	FCallWorld W;
	UCallTarget* Loose = NewObject<UCallTarget>();
	EXPECT_TRUE(ULB::CallFunctionByName(Loose, TEXT("Ping")));
	EXPECT_EQ(PingCalls, 1);
}

TEST(KVRMCallByName, EditorAndPlayInEditor)
{
	FCallWorld W;
	EXPECT_FALSE(ULB::IsInEditor());
	EXPECT_FALSE(ULB::IsInPIE());
	FWorldContext& Context = W.Engine->CreateNewWorldContext(EWorldType::PIE);
	EXPECT_FALSE(ULB::IsInPIE());
	Context.SetCurrentWorld(W.World);
	EXPECT_TRUE(ULB::IsInPIE());
	Context.SetCurrentWorld(nullptr);
	UEngine* Saved = GEngine;
	GEngine = nullptr;
	EXPECT_FALSE(ULB::IsInPIE());
	GEngine = Saved;
}
