// The session module as a script reaches it: functions found by name with their parameter
// names and marks; pure ones have no execution pin, so only the side-effect-free queries are.
#include "EbbrookConnectCheckAsync.h"
#include "EbbrookSessionLibrary.h"
#include "EbbrookSessionManager.h"
#include "EbbrookSessionProject.h"
#include "ScriptSurfaceTest.h"
#include "UObject/UnrealType.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(EbbrookSessionScriptSurface, FunctionsAreFoundByNameWithTheirParametersAndMarks)
{
	// Every one is callable; pure and static are checked both ways.
	const EFunctionFlags Pure = FUNC_BlueprintCallable | FUNC_BlueprintPure;
	const EFunctionFlags Static = FUNC_BlueprintCallable | FUNC_Static;
	const EFunctionFlags Neither = FUNC_BlueprintPure | FUNC_Static;
	const ScriptSurface::FFunctionCase Cases[] = {
		{UEbbrookSessionLibrary::StaticClass(), "GetSessionServerIP", {}, Pure | Static, FUNC_None},
		{UEbbrookSessionLibrary::StaticClass(), "IsLocalTestMode", {}, Pure | Static, FUNC_None},
		{UEbbrookSessionLibrary::StaticClass(), "MakeSessionServerAddress", {"Port"}, Pure | Static, FUNC_None},
		{UEbbrookSessionManager::StaticClass(), "StartSessionService", {"ServerMap", "Options", "bUseLog", "OutPort", "OutHealthPort", "ProcessId"}, FUNC_BlueprintCallable, Neither},
		{UEbbrookSessionManager::StaticClass(), "QueryProcessPort", {"ProcessId", "GamePort", "CheckPort"}, FUNC_BlueprintCallable, Neither},
		{UEbbrookSessionManager::StaticClass(), "GetRoomPlayerCount", {"ProcessId"}, Pure, FUNC_Static},
		{UEbbrookSessionManager::StaticClass(), "GetAvailablePortCount", {}, Pure, FUNC_Static},
		{UEbbrookSessionManager::StaticClass(), "GetPublicIP", {}, FUNC_BlueprintCallable, Neither},
		{UEbbrookConnectCheckAsync::StaticClass(), "CheckSessionServiceConnectableAsync", {"WorldContextObject", "IP", "CheckPort", "Timeout"}, Static, FUNC_BlueprintPure},
	};
	ScriptSurface::ExpectFunctions(Cases, ScriptSurface::ENameSpelling::Exact);
}

TEST(EbbrookSessionScriptSurface, AddressIsMadeWhenCalledByName)
{
	// The call by name must agree with the native one for a port inside and outside the range.
	UFunction* Function = UEbbrookSessionLibrary::StaticClass()->FindFunctionByName(FName(TEXT("MakeSessionServerAddress")));
	ASSERT_NE(Function, nullptr);
	for (const int32 Port : {7777, 0, 65536})
	{
		struct FParms
		{
			int32 Port;
			FString ReturnValue;
		} Parms{Port, TEXT("stale")};
		GetMutableDefault<UEbbrookSessionLibrary>()->ProcessEvent(Function, &Parms);
		EXPECT_EQ(Parms.ReturnValue, UEbbrookSessionLibrary::MakeSessionServerAddress(Port)) << Port;
	}
}

TEST(EbbrookSessionScriptSurface, SettingsAreEditableAndReadOnlyToScripts)
{
	UClass* Class = UEbbrookSessionProject::StaticClass();
	int32 Keys = 0;
	for (TFieldIterator<FProperty> It(Class); It; ++It)
	{
		if (It->GetOwnerStruct() != Class) continue;
		++Keys;
		SCOPED_TRACE(It->GetName().ToUTF8());
		EXPECT_TRUE(It->HasAllPropertyFlags(CPF_Config | CPF_Edit | ScriptSurface::ScriptReadOnly));
	}
	EXPECT_EQ(Keys, 16);
}
