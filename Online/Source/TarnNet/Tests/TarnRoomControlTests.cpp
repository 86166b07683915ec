#include "TarnControlClient.h"
#include "TarnControlConnections.h"
#include "TarnControlFrame.h"
#include "TarnNetSettings.h"
#include "TarnSessionSubsystem.h"
#include "TarnRoomSubsystem.h"
#include "TarnTestProject.h"
#include "TarnWorldFixture.h"

#include "Async/Async.h"
#include "Common/TcpListener.h"
#include "Containers/Ticker.h"
#include "GameFramework/GameStateBase.h"
#include "GameFramework/PlayerState.h"
#include "HAL/PlatformMisc.h"
#include "HAL/PlatformProcess.h"
#include "Misc/ScopeLock.h"
#include "Sockets.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace
{
std::string Utf8RoomControl(const FString& Text) { return Text.ToUTF8(); }

// Takes the length from the string and not from a terminator, so the zero bytes inside a binary
// frame survive.
TArray<uint8> BytesRoomControl(const std::string& Text)
{
	TArray<uint8> Out;
	Out.Append(reinterpret_cast<const uint8*>(Text.data()), int32(Text.size()));
	return Out;
}

// Builds a frame whose declared length and real size are chosen separately. LengthPrefix(5, 9) is
// 00 00 00 05 followed by five 'a' bytes, while other arguments make the two disagree on purpose.
TArray<uint8> LengthPrefix(uint32 Length, int32 TotalBytes)
{
	TArray<uint8> Out;
	TarnAppendUInt32BigEndian(Out, Length);
	while (Out.Num() < TotalBytes) Out.Add('a');
	return Out;
}

// One exchange with a control port: send the bytes, read what comes back until the peer closes.
std::string ExchangeRoomControl(int32 Port, const TArray<uint8>& Request)
{
	FSocket* Socket = TarnConnectControlSocket(TEXT("127.0.0.1"), Port, TEXT("test"));
	// A marker text keeps a failed connection apart from a peer that accepted and then closed
	// without a word, which gives an empty string.
	if (!Socket) return "<no connection>";
	TarnSendControlBytes(*Socket, Request.GetData(), Request.Num());
	TArray<uint8> Reply;
	TarnReadControlMessage(*Socket, 2.0, Reply);
	TarnCloseControlSocket(Socket);
	return std::string(reinterpret_cast<const char*>(Reply.GetData()), Reply.Num());
}

std::string ExchangeText(int32 Port, const std::string& Line) { return ExchangeRoomControl(Port, BytesRoomControl(Line)); }

// bAnswered is false both for silence and for a reply in text form, because neither decodes as a
// frame. The returned frame then carries nothing useful.
FTarnControlFrame ExchangeFrame(int32 Port, uint8 Kind, uint32 Id, const FString& Payload, bool& bAnswered)
{
	FTarnControlFrame Frame{Kind, Id, Payload};
	const std::string Reply = ExchangeRoomControl(Port, TarnEncodeControlFrame(Frame));
	FTarnControlFrame Answer;
	bAnswered = TarnDecodeControlFrame(BytesRoomControl(Reply), Answer);
	return Answer;
}

std::string RoomLog() { return TarnCategoryLog(TarnSharedTestProject().Path, "Room"); }

// Runs what other threads have queued for the game thread. Until this is called, a command that
// was already acknowledged has not yet changed the room's match or asked for an exit.
void RunGameThread() { FTaskGraphInterface::Get().ProcessThreadUntilIdle(ENamedThreads::GameThread); }

struct FRoom
{
	// What the control thread reads is set before it starts, as the room itself does.
	explicit FRoom(int32 AcksToDrop = 0)
	{
		TarnSharedTestProject();
		Room = UTarnRoomSubsystem::GetForGameInstance(Fixture.GameInstance);
		Room->RoomControlToken = TEXT("T");
		Room->RoomStartTime = FPlatformTime::Seconds();
		// Port 0 lets the system pick a free one. The real number is read back once the listener
		// has started, so rooms in one test don't collide.
		Room->HealthPort = 0;
		Room->ControlAcksToDrop = AcksToDrop;
		EXPECT_TRUE(Room->StartHealthListener());
		Port = Room->HealthPort;
	}
	// A member, so it is built before the constructor body asks its game instance for the room.
	// The Room pointer is useful for as long as this fixture lives.
	FTarnWorldFixture Fixture;
	UTarnRoomSubsystem* Room = nullptr;
	int32 Port = 0;
};

// Collects what reaches a push receiver of the test's own.
struct FPushSink
{
	FPushSink()
		: Listener(FIPv4Endpoint(FIPv4Address::InternalLoopback, 0), FOnTcpListenerConnectionAccepted::CreateLambda([this](FSocket* Connection, const FIPv4Endpoint&) {
			TArray<uint8> Buffer;
			// The read can take up to a second, so it happens before the lock is taken; otherwise
			// WaitFor would be held up by it.
			TarnReadControlMessage(*Connection, 1.0, Buffer);
			{
				std::lock_guard<std::mutex> Lock(Mutex);
				Received.push_back(Buffer);
			}
			Connection->Close();
			// Returning true tells the listener that the connection was taken over, which makes
			// closing and deleting it this handler's job.
			delete Connection;
			return true;
		}), FTimespan::FromSeconds(0.01))
	{
	}
	// The listener's thread uses the members below: it stops first.
	~FPushSink() { Listener.Stop(); }
	// Polls about 200 times at 10 ms, so it gives up after roughly two seconds. It may return
	// fewer than N messages, which is why callers check the size before indexing.
	std::vector<TArray<uint8>> WaitFor(size_t N)
	{
		for (int Tries = 0; Tries < 200; ++Tries)
		{
			{
				std::lock_guard<std::mutex> Lock(Mutex);
				if (Received.size() >= N) return Received;
			}
			// Sleeps with the lock released, so that the listener's thread can add a message in
			// the meantime.
			FPlatformProcess::Sleep(0.01f);
		}
		std::lock_guard<std::mutex> Lock(Mutex);
		return Received;
	}
	FString Address() const { return FString::Printf(TEXT("127.0.0.1:%d"), int32(Listener.GetLocalEndpoint().Port)); }
	std::mutex Mutex;
	std::vector<TArray<uint8>> Received;
	// Last: its thread uses the members above from its first accept on.
	FTcpListener Listener;
};
}

TEST(TarnControlFrame, EncodesBigEndianAndDecodesOnlyWholeFramesWithinTheLengthLimit)
{
	const TArray<uint8> Hello = TarnEncodeControlFrame({3, 1, TEXT("HELLO;instance=X")});
	// The length counts the kind (1), the id (4) and the payload (16) but not itself: 21 = 0x15.
	// The explicit 9 is needed because the prefix contains zero bytes at which a plain literal
	// would end.
	const std::string Expected = std::string("\x00\x00\x00\x15\x03\x00\x00\x00\x01", 9) + "HELLO;instance=X";
	EXPECT_EQ(std::string(reinterpret_cast<const char*>(Hello.GetData()), Hello.Num()), Expected);

	FTarnControlFrame Frame;
	ASSERT_TRUE(TarnDecodeControlFrame(Hello, Frame));
	EXPECT_EQ(Frame.Kind, 3);
	EXPECT_EQ(Frame.RequestId, 1u);
	EXPECT_EQ(Utf8RoomControl(Frame.Payload), "HELLO;instance=X");

	// A multi-byte payload keeps its characters; the id keeps all 32 bits.
	ASSERT_TRUE(TarnDecodeControlFrame(TarnEncodeControlFrame({2, 0xFEDCBA98u, FString::FromUTF8("Grüße;ok=1")}), Frame));
	EXPECT_EQ(Frame.RequestId, 0xFEDCBA98u);
	EXPECT_EQ(Utf8RoomControl(Frame.Payload), "Grüße;ok=1");

	struct FCase
	{
		const char* Name;
		TArray<uint8> Buffer;
		bool bDecodes;
	};
	TArray<uint8> Truncated = Hello;
	// The buffer now has 24 bytes while the prefix still promises 4 + 21 = 25.
	Truncated.Pop();
	// A whole frame is exactly its length plus four bytes, and the length lies between 5, the kind
	// and id alone, and 1048576. A text line fails by itself: "STAT" read as a big-endian number
	// is 0x53544154, far past the limit. That keeps text and frames apart on one port.
	const FCase Cases[] = {
		{"nine bytes of length 5", LengthPrefix(5, 9), true},
		{"eight bytes", LengthPrefix(5, 8), false},
		{"largest length", LengthPrefix(1048576, 1048580), true},
		{"length one past the limit", LengthPrefix(1048577, 1048581), false},
		{"length 4", LengthPrefix(4, 9), false},
		{"length 0", LengthPrefix(0, 16), false},
		{"one byte short", Truncated, false},
		{"a text line", BytesRoomControl("STATUS;token=T\n"), false},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(TarnDecodeControlFrame(Case.Buffer, Frame), Case.bDecodes) << Case.Name;
	}
	ASSERT_TRUE(TarnDecodeControlFrame(LengthPrefix(5, 9), Frame));
	EXPECT_TRUE(Frame.Payload.IsEmpty());
}

TEST(TarnControlFrame, TokenRuleAndFieldLookup)
{
	struct FCase
	{
		const char* Line;
		const char* Token;
		bool bMatches;
	};
	// The key matches in either case, but the value must be equal in full and in case. An empty
	// expected token lets any line through. A wrong token field doesn't spoil a correct one after
	// it, and "mytoken" is a different key.
	const FCase Cases[] = {
		{"INFO", "", true},
		{"CMD;req=1;op=STOP;token=T;", "T", true},
		{"  STOP;TOKEN=T\n", "T", true},
		{"STOP;token=t", "T", false},
		{"STOP;token=TT", "T", false},
		{"STOP;token=", "T", false},
		{"STOP;token", "T", false},
		{"STOP;x=1;token=wrong;token=T", "T", true},
		{"STOP;mytoken=T", "T", false},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(TarnControlTokenMatches(FString::FromUTF8(Case.Line), FString::FromUTF8(Case.Token)), Case.bMatches) << Case.Line;
	}
	FString Value;
	// The key is found whatever its case, and the empty field made by ";;" does no harm.
	EXPECT_TRUE(TarnFindControlField(TEXT("CMD;REQ=12;op=SETMATCH;;match=AB=CD;"), TEXT("req"), Value));
	EXPECT_EQ(Utf8RoomControl(Value), "12");
	EXPECT_TRUE(TarnFindControlField(TEXT("CMD;REQ=12;op=SETMATCH;;match=AB=CD;"), TEXT("match"), Value));
	// The value starts after the first '=' and keeps any later one.
	EXPECT_EQ(Utf8RoomControl(Value), "AB=CD");
	EXPECT_FALSE(TarnFindControlField(TEXT("CMD;op=STOP"), TEXT("req"), Value));
	// The key stays as written and the fields behind it remain, so a masked line can still be read
	// in a log.
	EXPECT_EQ(Utf8RoomControl(TarnMaskControlToken(TEXT("STOP;TOKEN=secret;x=1"))), "STOP;TOKEN=***;x=1");
}

TEST(TarnRoomControl, AnswersEachTextRequestByTheDispatchRules)
{
	FRoom Room;
	const FString Guid = TEXT("0123456789ABCDEF0123456789ABCDEF");
	const std::string G = Utf8RoomControl(Guid);
	struct FCase
	{
		std::string Request;
		std::string Reply;
	};
	// The rows share one room and their order matters, because results are remembered by req. A
	// CMD without req counts as 0: NOPE stores unknown_op there, and the SETMATCH after it gets
	// that stored answer. STATUS is answered without a token; INFO is not.
	const FCase Cases[] = {
		{"STATUS\n", "OK;0;Ready;"},
		{"status\n", "OK;0;Ready;"},
		{"INFO\n", "ERR;reason=bad_token\n"},
		{"\n", "ERR;reason=bad_token\n"},
		{"STOP;token=wrong\n", "ERR;reason=bad_token\n"},
		{"INFO;token=T\n", "OK;0;Ready;"},
		{"HELLO;token=T\n", "OK;0;Ready;"},
		{"CMD;req=3;op=INFO;token=T;\n", "CMD_ACK;req=3;ok=0;reason=unknown_op\n"},
		{"cmd;req=4;op=setmatch;match=" + G + ";token=T;\n", "CMD_ACK;req=4;ok=1\n"},
		{"CMD;op=NOPE;token=T;\n", "CMD_ACK;req=0;ok=0;reason=unknown_op\n"},
		// Answered from the table, although the op differs.
		{"CMD;op=SETMATCH;match=" + G + ";token=T;\n", "CMD_ACK;req=0;ok=0;reason=unknown_op\n"},
		{"SETMATCH;match=BAD;token=T\n", "OK;SETMATCH\n"},
	};
	for (const FCase& Case : Cases)
	{
		const std::string Reply = ExchangeText(Room.Port, Case.Request);
		// Compared as a prefix, because a status reply goes on after the state with content this
		// test doesn't fix. The check below just makes sure the line is ended.
		EXPECT_EQ(Reply.substr(0, Case.Reply.size()), Case.Reply) << Case.Request;
		if (Case.Reply == "OK;0;Ready;")
		{
			EXPECT_EQ(Reply.back(), '\n') << Case.Request;
		}
	}
	// The replies are in, but the assignment itself is still waiting for the game thread.
	RunGameThread();
	// The lower-case CMD assigned the match; the SETMATCH line's value ran on into nothing valid.
	EXPECT_EQ(Room.Room->MatchId.ToString(EGuidFormats::Digits), Guid);
	const std::string Log = RoomLog();
	EXPECT_NE(Log.find("[Room] event=ControlAuthFailed remote=127.0.0.1:"), std::string::npos);
	EXPECT_NE(Log.find("[Room] event=MatchAssigned match=" + G), std::string::npos);
	EXPECT_NE(Log.find("[Room] event=ControlCmdDuplicate req=0 op=SETMATCH"), std::string::npos);
	EXPECT_NE(Log.find("[Room] event=ControlRequest cmd=INFO;TOKEN=***"), std::string::npos);
	// The token was sent in many of the requests above, so this covers the whole log and not one
	// line.
	EXPECT_EQ(Log.find("TOKEN=T"), std::string::npos);

	// A SETMATCH line takes its match only when the token field comes first.
	const std::string Other = "FEDCBA9876543210FEDCBA9876543210";
	// The reply is the same as for a line that does assign the match. OK;SETMATCH confirms
	// receipt, and MatchId tells the rest.
	EXPECT_EQ(ExchangeText(Room.Port, "SETMATCH;match=" + Other + ";token=T\n"), "OK;SETMATCH\n");
	RunGameThread();
	EXPECT_EQ(Room.Room->MatchId.ToString(EGuidFormats::Digits), Guid);
	EXPECT_EQ(ExchangeText(Room.Port, "SETMATCH;token=T;match=" + Other + "\n"), "OK;SETMATCH\n");
	RunGameThread();
	EXPECT_EQ(Utf8RoomControl(Room.Room->MatchId.ToString(EGuidFormats::Digits)), Other);
}

TEST(TarnRoomControl, StatusReportsTheMatchAsTheGameThreadLastHandedItOver)
{
	FRoom Room;
	UWorld* World = Room.Fixture.World;
	if (!World->GetGameState()) World->SetGameState(World->SpawnActor<AGameStateBase>());
	AGameStateBase* GameState = World->GetGameState();
	for (int I = 0; I < 2; ++I)
	{
		// The reported player count follows the game state's player array, so two bare player
		// states are enough and nobody has to log in.
		GameState->PlayerArray.Add(World->SpawnActor<APlayerState>());
	}
	Room.Room->bMatchStarted = true;
	// The control thread never reads the match itself: until the game thread's next frame hands
	// the change over, the reply is what it knew before.
	EXPECT_EQ(ExchangeText(Room.Port, "STATUS\n").substr(0, 11), "OK;0;Ready;");
	// One tick of the core ticker stands for the next frame, in which the new state is handed to
	// the control thread.
	FTSTicker::GetCoreTicker().Tick(0.f);
	const std::string Playing = ExchangeText(Room.Port, "STATUS\n");
	EXPECT_EQ(Playing.substr(0, 13), "OK;2;Playing;");
	EXPECT_EQ(Playing.back(), '\n');

	// The way back needs a tick as well: both the state and the count must return to their idle
	// values.
	Room.Room->bMatchStarted = false;
	GameState->PlayerArray.Empty();
	FTSTicker::GetCoreTicker().Tick(0.f);
	EXPECT_EQ(ExchangeText(Room.Port, "INFO;token=T\n").substr(0, 11), "OK;0;Ready;");
}

TEST(TarnRoomControl, BinaryCommandsShareTheirIdsWithTextRetriesAndDroppedAcks)
{
	// The next three command acknowledgements are swallowed, although the commands themselves are
	// carried out.
	FRoom Room(3);
	const FString Match = TEXT("00000000000000000000000000000007");
	bool bAnswered = true;
	for (int Attempt = 0; Attempt < 3; ++Attempt)
	{
		ExchangeFrame(Room.Port, 1, 7, TEXT("op=SETMATCH;match=") + Match + TEXT(";token=T;"), bAnswered);
		EXPECT_FALSE(bAnswered) << Attempt;
	}
	// The fourth try comes as text with the same id. It gets the stored result of the first run
	// and the command isn't run again, which the ControlCmdDuplicate line below confirms.
	EXPECT_EQ(ExchangeText(Room.Port, "CMD;req=7;op=SETMATCH;match=" + Utf8RoomControl(Match) + ";token=T;\n"), "CMD_ACK;req=7;ok=1\n");
	FTarnControlFrame Answer = ExchangeFrame(Room.Port, 1, 8, TEXT("op=STOPX;token=T;"), bAnswered);
	ASSERT_TRUE(bAnswered);
	// Kind 1 is a command and kind 2 its acknowledgement. The id is echoed so that the sender can
	// match the two.
	EXPECT_EQ(Answer.Kind, 2);
	EXPECT_EQ(Answer.RequestId, 8u);
	EXPECT_EQ(Utf8RoomControl(Answer.Payload), "ok=0;reason=unknown_op");
	// A frame of another kind is read as text (at most a status request), and a binary command
	// with a bad token is refused as text.
	EXPECT_EQ(ExchangeRoomControl(Room.Port, TarnEncodeControlFrame({5, 9, TEXT("op=STOP;token=T;")})).substr(0, 11), "OK;0;Ready;");
	EXPECT_EQ(ExchangeRoomControl(Room.Port, TarnEncodeControlFrame({1, 9, TEXT("op=STOP;token=x;")})), "ERR;reason=bad_token\n");
	RunGameThread();
	EXPECT_EQ(Utf8RoomControl(Room.Room->MatchId.ToString(EGuidFormats::Digits)), Utf8RoomControl(Match));
	const std::string Log = RoomLog();
	EXPECT_NE(Log.find("[Room] event=ControlAckDropped req=7 remaining=0"), std::string::npos);
	EXPECT_NE(Log.find("[Room] event=ControlCmdDuplicate req=7 op=SETMATCH"), std::string::npos);

	// Past 64 remembered results the table starts over, so the first command runs again.
	for (uint32 Req = 100; Req < 165; ++Req)
	{
		ExchangeFrame(Room.Port, 1, Req, TEXT("op=NOOP;token=T;"), bAnswered);
	}
	// The control thread keeps these: they are read once it has been joined.
	Room.Room->StopHealthListener();
	EXPECT_EQ(Room.Room->ControlAcksToDrop, 0);
	EXPECT_LT(Room.Room->ControlRequestResults.Num(), 64);
	EXPECT_FALSE(Room.Room->ControlRequestResults.Contains(7u));
}

TEST(TarnRoomControl, StopLinesAndCommandsAskTheEngineToExit)
{
	FRoom Room;
	struct FCase
	{
		std::string Request;
		std::string Reply;
		std::string LogLine;
	};
	const FCase Cases[] = {
		{"STOP;token=T\n", "OK;STOPPING\n", "[Room] event=StopRequested cmd=STOP;TOKEN=*** healthPort="},
		{" stopall;token=T\n", "OK;STOPPING\n", "[Room] event=StopRequested cmd=STOPALL;TOKEN=*** healthPort="},
		{"CMD;req=41;op=stop;token=T;\n", "CMD_ACK;req=41;ok=1\n", "[Room] event=StopRequested req=41 healthPort="},
	};
	for (const FCase& Case : Cases)
	{
		// Clears what the previous row left behind, so the check after the request starts from a
		// known state.
		FPlatformMisc::CancelRequestExit();
		EXPECT_EQ(ExchangeText(Room.Port, Case.Request), Case.Reply);
		// The sender has its answer before the exit is asked for. The request waits for the game
		// thread, so the acknowledgement is not lost in a shutdown.
		EXPECT_FALSE(FPlatformMisc::IsRequestingExit());
		RunGameThread();
		EXPECT_TRUE(FPlatformMisc::IsRequestingExit()) << Case.Request;
		EXPECT_NE(RoomLog().find(Case.LogLine + std::to_string(Room.Port)), std::string::npos) << Case.Request;
	}
	// The flag belongs to the whole process, so it must not stay set for the tests that follow.
	FPlatformMisc::CancelRequestExit();

	// After the simulated hang nothing answers.
	Room.Room->SimulateHealthServerHang();
	EXPECT_EQ(ExchangeText(Room.Port, "STATUS\n"), "<no connection>");
	EXPECT_NE(RoomLog().find("[Room] event=HealthServerStopped simulated hang (test hook)"), std::string::npos);
}

TEST(TarnRoomControl, PushesCarryTheTokenSuffixAndTheRightKind)
{
	// Declared before the room so that it is destroyed after it, and a push sent while the room
	// goes down still finds a listener.
	FPushSink Sink;
	FRoom Room;
	UTarnRoomSubsystem& R = *Room.Room;
	R.InstanceId = TEXT("ABCDEF");
	R.RoomControlToken = TEXT("t1");
	// Without a usable target nothing is sent and the contact time stays.
	for (const TCHAR* Target : {TEXT("127.0.0.1"), TEXT("127.0.0.1:0"), TEXT("127.0.0.1:x")})
	{
		R.bPushEnabled = true;
		R.LobbyControlAddress = Target;
		R.PushToLobby(TEXT("HEALTH;instance=ABCDEF;state=READY;players=0;version=3"));
		EXPECT_EQ(R.LastLobbyContactTime, 0.0) << Utf8RoomControl(FString(Target));
	}
	R.LobbyControlAddress = Sink.Address();
	R.bPushEnabled = false;
	// With pushing switched off this message must not arrive. It uses no id either, as the next
	// one is the first to be sent and carries id 1.
	R.PushToLobby(TEXT("HEALTH;instance=ABCDEF;state=READY;players=0;version=3"));
	R.bPushEnabled = true;
	R.PushToLobby(TEXT("HEALTH;instance=ABCDEF;state=READY;players=0;version=3"));
	EXPECT_GT(R.LastLobbyContactTime, 0.0);
	R.PushToLobby(TEXT("hello;instance=ABCDEF"));
	// With an empty token no suffix is added at all, not even an empty token field.
	R.RoomControlToken.Empty();
	R.PushToLobby(TEXT("EVENT;instance=ABCDEF;state=PLAYING;version=4"));
	// Shutting down sends the last message itself: the BYE that the list below expects as the
	// fourth.
	R.Deinitialize();
	R.bPushEnabled = false;

	const std::vector<TArray<uint8>> Received = Sink.WaitFor(4);
	// An assertion, because the loop below indexes four entries and WaitFor may have timed out
	// with fewer.
	ASSERT_EQ(Received.size(), 4u);
	struct FExpected
	{
		uint8 Kind;
		uint32 Id;
		const char* Payload;
	};
	// The kind follows from the first word in either case: HELLO is 3, HEALTH is 4, and both EVENT
	// and BYE go out as 5. Ids count the messages really sent, from 1 without gaps.
	const FExpected Expected[] = {
		{4, 1, "HEALTH;instance=ABCDEF;state=READY;players=0;version=3;token=t1"},
		{3, 2, "hello;instance=ABCDEF;token=t1"},
		{5, 3, "EVENT;instance=ABCDEF;state=PLAYING;version=4"},
		{5, 4, "BYE;instance=ABCDEF;reason=shutdown"},
	};
	for (size_t Index = 0; Index < 4; ++Index)
	{
		FTarnControlFrame Frame;
		ASSERT_TRUE(TarnDecodeControlFrame(Received[Index], Frame)) << Index;
		EXPECT_EQ(Frame.Kind, Expected[Index].Kind) << Index;
		EXPECT_EQ(Frame.RequestId, Expected[Index].Id) << Index;
		EXPECT_EQ(Utf8RoomControl(Frame.Payload), Expected[Index].Payload) << Index;
	}
	// The listener went with the shut-down.
	EXPECT_EQ(ExchangeText(Room.Port, "STATUS\n"), "<no connection>");
}

namespace
{
// A room that knows only the text form: frames are dropped unanswered.
struct FTextOnlyRoom
{
	FTextOnlyRoom()
		: Listener(FIPv4Endpoint(FIPv4Address::InternalLoopback, 0), FOnTcpListenerConnectionAccepted::CreateLambda([](FSocket* Connection, const FIPv4Endpoint&) {
			TArray<uint8> Buffer;
			TarnReadControlMessage(*Connection, 0.2, Buffer);
			FTarnControlFrame Frame;
			// A decodable frame gets no reply, just a closed connection, which the sender has to
			// treat as a failed attempt. A text line is acknowledged with its own req so that the
			// sender accepts it.
			if (!TarnDecodeControlFrame(Buffer, Frame))
			{
				FString Req;
				TarnFindControlField(TarnControlBytesToText(Buffer), TEXT("req"), Req);
				TarnSendControlUtf8(*Connection, TEXT("CMD_ACK;req=") + Req + TEXT(";ok=1\n"));
			}
			Connection->Close();
			delete Connection;
			return true;
		}), FTimespan::FromSeconds(0.01))
	{
	}
	int32 Port() const { return Listener.GetLocalEndpoint().Port; }
	FTcpListener Listener;
};

// Waits up to about ten seconds for the worker to end and then runs the completions it left for
// the game thread. Completions often capture locals of the test by reference, so a test has to get
// through here before it returns. The result is false if the worker was still busy.
bool WaitForQueue(UTarnSessionSubsystem& Session)
{
	for (int Tries = 0; Tries < 1000; ++Tries)
	{
		{
			FScopeLock Lock(&Session.ControlQueue->Lock);
			// The flag is shared with the worker and is read under the queue's lock. The lock is
			// let go again before sleeping, or the worker could not finish.
			if (!Session.ControlQueue->bWorkerRunning) break;
		}
		FPlatformProcess::Sleep(0.01f);
	}
	RunGameThread();
	FScopeLock Lock(&Session.ControlQueue->Lock);
	return !Session.ControlQueue->bWorkerRunning;
}

// The port of a socket that was bound and closed again: nothing listens there.
int32 ClosedPort()
{
	FTcpListener Probe(FIPv4Endpoint(FIPv4Address::InternalLoopback, 0));
	const int32 Port = Probe.GetLocalEndpoint().Port;
	Probe.Stop();
	return Port;
}
}

TEST(TarnControlClient, TransportsProbeAndRetryAgainstRealRooms)
{
	TTarnScopedValue<FString> Token(GetMutableDefault<UTarnNetSettings>()->ControlToken, TEXT("T"));
	// Two acknowledgements are dropped; status lines use none of them.
	FRoom Room(2);
	const FTarnHealthReply Health = TarnProbeRoomHealth(Room.Port);
	EXPECT_TRUE(Health.bOk);
	EXPECT_EQ(Health.Players, 0);
	// The room's reply says "Ready", and the probe hands the state on in upper case.
	EXPECT_EQ(Utf8RoomControl(Health.State), "READY");
	EXPECT_FALSE(TarnProbeRoomHealth(ClosedPort()).bOk);
	EXPECT_FALSE(TarnProbeRoomHealth(0).bOk);
	// The room is listening on this port, so it can't be free, while a port that was closed again
	// is.
	EXPECT_FALSE(TarnProbePortFree(Room.Port));
	EXPECT_TRUE(TarnProbePortFree(ClosedPort()));

	// Two acknowledgements dropped: the third binary attempt gets through.
	const FTarnCategoryLogMark Before(TarnSharedTestProject().Path, "Session");
	EXPECT_TRUE(TarnSendControlCommand(Room.Port, TEXT("SETMATCH;match=00000000000000000000000000000042"), TEXT("T")));
	std::string Log = Before.Gained();
	EXPECT_NE(Log.find("op=SETMATCH attempt=2"), std::string::npos) << Log;
	EXPECT_NE(Log.find("transport=binary attempt=3"), std::string::npos) << Log;
	RunGameThread();
	EXPECT_EQ(Utf8RoomControl(Room.Room->MatchId.ToString(EGuidFormats::Digits)), "00000000000000000000000000000042");
	// A wrong token is never acknowledged.
	EXPECT_FALSE(TarnSendControlCommand(Room.Port, TEXT("STOP"), TEXT("x")));
	EXPECT_NE(TarnCategoryLog(TarnSharedTestProject().Path, "Session").find("op=STOP reply=ERR;reason=bad_token"), std::string::npos);
	// Anything else goes as a plain line and succeeds on any answer.
	EXPECT_TRUE(TarnSendControlCommand(Room.Port, TEXT("INFO"), TEXT("")));
	RunGameThread();
	FPlatformMisc::CancelRequestExit();

	FTextOnlyRoom TextRoom;
	const FTarnCategoryLogMark Mark(TarnSharedTestProject().Path, "Session");
	// Three binary attempts go unanswered, and then the same command is sent once more as text,
	// which this room understands.
	EXPECT_TRUE(TarnSendControlCommand(TextRoom.Port(), TEXT("STOP"), TEXT("T")));
	Log = Mark.Gained();
	EXPECT_NE(Log.find("op=STOP attempt=3"), std::string::npos) << Log;
	EXPECT_NE(Log.find("op=STOP transport=text"), std::string::npos) << Log;
}

TEST(TarnControlClient, QueueKeepsTheNewestAssignmentPerRoomAndRefusesPastSixtyFour)
{
	TTarnScopedValue<FString> Token(GetMutableDefault<UTarnNetSettings>()->ControlToken, TEXT("T"));
	FRoom Room;
	FTarnWorldFixture Lobby;
	// The lobby lives in a world of its own, apart from the one inside FRoom, so the two sides
	// meet through the socket alone.
	UTarnSessionSubsystem& Session = *UTarnSessionSubsystem::GetForGameInstance(Lobby.GameInstance);
	const FGuid Instance(1, 2, 3, 4);
	Session.RoomInstances.Add(Instance, FTarnRoomInstance(0.0, false, false));
	const FGuid First(0, 0, 0, 1);
	const FGuid Second(0, 0, 0, 2);

	// A room that holds every connection for its whole time limit keeps the worker busy.
	FTcpListener Slow(FIPv4Endpoint(FIPv4Address::InternalLoopback, 0), FOnTcpListenerConnectionAccepted::CreateLambda([](FSocket* Connection, const FIPv4Endpoint&) {
		FPlatformProcess::Sleep(0.45f);
		Connection->Close();
		delete Connection;
		return true;
	}), FTimespan::FromSeconds(0.01));
	Session.QueueControlCommand(Slow.GetLocalEndpoint().Port, TEXT("STOP"), nullptr);
	// The counts below hold only once the worker has taken the STOP off the queue; on a loaded machine
	// its thread may not have run yet.
	for (int Tries = 0; Tries < 500; ++Tries)
	{
		{
			FScopeLock Lock(&Session.ControlQueue->Lock);
			// An empty list means that the worker holds the STOP and is waiting on the slow room,
			// so whatever is queued from now on stays in line.
			if (Session.ControlQueue->Requests.Num() == 0) break;
		}
		FPlatformProcess::Sleep(0.01f);
	}
	int32 Completed = 0;
	TArray<FGuid> Acked;
	for (const FGuid& Match : {First, Second})
	{
		// Match is captured by value because the loop variable is gone when the completion runs.
		// The other captures are locals of the test, which outlive the queue's work.
		Session.QueueControlCommand(Room.Port, TEXT("SETMATCH;match=") + Match.ToString(EGuidFormats::Digits), [&, Match](bool bOk) {
			++Completed;
			Acked.Add(Match);
			Session.HandleMatchAck(Instance, Match, bOk);
		});
	}
	// Fill the queue with quick failures; the one past 64 is refused at once.
	const int32 Closed = ClosedPort();
	int32 Refused = 0;
	int32 Failed = 0;
	{
		FScopeLock Lock(&Session.ControlQueue->Lock);
		// Two assignments went to the same port but one is waiting: the second took the first
		// one's place.
		EXPECT_EQ(Session.ControlQueue->Requests.Num(), 1);
	}
	// 1 + 63 = 64 fills the queue exactly. INFO commands are not merged the way assignments are,
	// even though they share a port.
	for (int32 Index = 0; Index < 63; ++Index)
	{
		Session.QueueControlCommand(Closed, TEXT("INFO"), [&](bool bOk) { Failed += bOk ? 0 : 1; });
	}
	bool bOverflow = true;
	// The refusal calls the completion before QueueControlCommand returns, which is why it can be
	// checked without waiting.
	Session.QueueControlCommand(Closed, TEXT("INFO"), [&](bool bOk) { bOverflow = bOk; ++Refused; });
	EXPECT_FALSE(bOverflow);
	EXPECT_EQ(Refused, 1);
	EXPECT_NE(TarnCategoryLog(TarnSharedTestProject().Path, "Session").find("event=ControlQueueFull port=" + std::to_string(Closed) + " pending=64 command=INFO"),
		std::string::npos);
	// Bad input fails at once.
	bool bBad = true;
	// Port 0 is turned down before the length of the queue matters. The flag starts as true so
	// that a completion that never runs would fail the check.
	Session.QueueControlCommand(0, TEXT("STOP"), [&](bool bOk) { bBad = bOk; });
	EXPECT_FALSE(bBad);

	ASSERT_TRUE(WaitForQueue(Session));
	// The replaced assignment's completion is never called, not even with false. Code that queues
	// assignments must not count on one answer for each call.
	EXPECT_EQ(Completed, 1);
	ASSERT_EQ(Acked.Num(), 1);
	EXPECT_EQ(Acked[0], Second);
	EXPECT_EQ(Failed, 63);
	const FTarnRoomInstance& Entry = Session.RoomInstances[Instance];
	EXPECT_TRUE(Entry.bMatchAcked);
	EXPECT_EQ(Entry.AckedMatchId, Second);
	RunGameThread();
	EXPECT_EQ(Room.Room->MatchId, Second);

	// An acknowledgement may arrive after its room was removed. It is logged with
	// missing_instance=1 and adds no new entry.
	Session.HandleMatchAck(FGuid(9, 9, 9, 9), First, false);
	EXPECT_NE(TarnCategoryLog(TarnSharedTestProject().Path, "Session").find("ok=0 missing_instance=1"), std::string::npos);
	Slow.Stop();
}

TEST(TarnControlClient, AServiceThatShutsDownEndsItsWorkerAndHearsNothingBack)
{
	TTarnScopedValue<FString> Token(GetMutableDefault<UTarnNetSettings>()->ControlToken, TEXT("T"));
	// A room that takes each connection and never answers: every attempt of a STOP runs to its
	// wait, so the command outlasts the lobby that sent it.
	FTcpListener Silent(FIPv4Endpoint(FIPv4Address::InternalLoopback, 0), FOnTcpListenerConnectionAccepted::CreateLambda([](FSocket* Connection, const FIPv4Endpoint&) {
		FPlatformProcess::Sleep(0.45f);
		Connection->Close();
		delete Connection;
		return true;
	}), FTimespan::FromSeconds(0.01));
	// Shares ownership of the queue, so its state can still be read once the session that created
	// it is gone.
	TSharedPtr<FTarnControlQueue> Queue;
	// Lives outside the block because the completion refers to it, and the lobby ends before the
	// command does.
	bool bHeardBack = false;
	{
		FTarnWorldFixture Lobby;
		UTarnSessionSubsystem& Session = *UTarnSessionSubsystem::GetForGameInstance(Lobby.GameInstance);
		Session.QueueControlCommand(Silent.GetLocalEndpoint().Port, TEXT("STOP"), [&](bool) { bHeardBack = true; });
		Queue = Session.ControlQueue;
		for (int Tries = 0; Tries < 500; ++Tries)
		{
			{
				FScopeLock Lock(&Queue->Lock);
				// Waits until the worker has taken the command, so that the shutdown meets a
				// running exchange and not one that is still queued.
				if (Queue->Requests.Num() == 0) break;
			}
			FPlatformProcess::Sleep(0.01f);
		}
	}
	{
		FScopeLock Lock(&Queue->Lock);
		// Read right after the lobby was destroyed and with no waiting, so the shutdown itself
		// must have seen the worker out.
		EXPECT_FALSE(Queue->bWorkerRunning) << "the worker outlived the service that started it";
	}
	// However long the command would have taken, its completion never reaches the game thread.
	for (int Tries = 0; Tries < 300; ++Tries)
	{
		{
			FScopeLock Lock(&Queue->Lock);
			if (!Queue->bWorkerRunning) break;
		}
		FPlatformProcess::Sleep(0.01f);
	}
	// A completion that had slipped into the game thread's tasks would run here and set the flag.
	RunGameThread();
	EXPECT_FALSE(bHeardBack);
	Silent.Stop();
}

namespace
{
// A peer that answers every connection with bytes and never a line end: a few at a time with
// pauses between (a trickle), or as fast as the reader takes them (a flood), until the reader
// hangs up.
struct FNeverEndingPeer
{
	explicit FNeverEndingPeer(bool bFlood)
		: Listener(FIPv4Endpoint(FIPv4Address::InternalLoopback, 0), FOnTcpListenerConnectionAccepted::CreateLambda([bFlood](FSocket* Connection, const FIPv4Endpoint&) {
			TArray<uint8> Bytes;
			// A flood sends 64 KiB at a time, a trickle one byte.
			Bytes.Init('a', bFlood ? 65536 : 1);
			// Faster than the reader polls, so that no poll of it comes back empty.
			for (int32 Round = 0; Round < 40000; ++Round)
			{
				int32 Sent = 0;
				// A failed send means that the reader has hung up, which is the normal way out.
				// The 40000 rounds are a last bound: for the trickle they last at least 20
				// seconds, much longer than a read is meant to take.
				if (!Connection->Send(Bytes.GetData(), Bytes.Num(), Sent) || Sent <= 0) break;
				if (!bFlood) FPlatformProcess::Sleep(0.0005f);
			}
			Connection->Close();
			delete Connection;
			return true;
		}), FTimespan::FromSeconds(0.01))
	{
	}
	~FNeverEndingPeer() { Listener.Stop(); }
	int32 Port() const { return Listener.GetLocalEndpoint().Port; }
	FTcpListener Listener;
};
}

TEST(TarnControlFrame, AReadEndsAtItsWaitAndAtTheLargestFrameHoweverThePeerSends)
{
	for (const bool bFlood : {false, true})
	{
		FNeverEndingPeer Peer(bFlood);
		FSocket* Socket = TarnConnectControlSocket(TEXT("127.0.0.1"), Peer.Port(), TEXT("test"));
		ASSERT_NE(Socket, nullptr);
		TArray<uint8> Buffer;
		const double Start = FPlatformTime::Seconds();
		// The trickle keeps delivering data, so a wait that restarted with each byte would never
		// run out. The 0.3 seconds must cover the read as a whole.
		TarnReadControlMessage(*Socket, 0.3, Buffer);
		const double Elapsed = FPlatformTime::Seconds() - Start;
		// Closing the socket is what makes the peer's next send fail and ends its loop.
		TarnCloseControlSocket(Socket);
		// Well above the 0.3 seconds asked for, so a busy machine passes, yet far below what the
		// peer could keep up.
		EXPECT_LT(Elapsed, 1.5) << bFlood;
		EXPECT_GT(Buffer.Num(), 0) << bFlood;
		EXPECT_LE(Buffer.Num(), TarnMaxControlMessageBytes) << bFlood;
		if (bFlood)
		{
			// The flood must stop at the limit exactly: the buffer neither grows past it nor ends
			// short because a chunk didn't fit.
			EXPECT_EQ(Buffer.Num(), TarnMaxControlMessageBytes);
		}
	}
}

TEST(TarnControlClient, APeerTricklingBytesIsCutOffAndTheNextRoomsCommandGoesThrough)
{
	TTarnScopedValue<FString> Token(GetMutableDefault<UTarnNetSettings>()->ControlToken, TEXT("T"));
	FRoom Room;
	FNeverEndingPeer Trickler(false);
	FTarnWorldFixture Lobby;
	UTarnSessionSubsystem& Session = *UTarnSessionSubsystem::GetForGameInstance(Lobby.GameInstance);
	const FGuid Stalled(0, 0, 0, 7);
	const FGuid Assigned(0, 0, 0, 8);
	// -1 means that the completion has not run, which keeps a missing call apart from a reported
	// failure (0) and a success (1).
	int32 TrickledOk = -1;
	int32 AssignedOk = -1;
	Session.QueueControlCommand(Trickler.Port(), TEXT("SETMATCH;match=") + Stalled.ToString(EGuidFormats::Digits), [&](bool bOk) { TrickledOk = bOk; });
	// This goes to another port, so it doesn't replace the stalled assignment but waits behind it.
	// It gets through only if the exchange with the trickling peer comes to an end.
	Session.QueueControlCommand(Room.Port, TEXT("SETMATCH;match=") + Assigned.ToString(EGuidFormats::Digits), [&](bool bOk) { AssignedOk = bOk; });
	ASSERT_TRUE(WaitForQueue(Session));
	EXPECT_EQ(TrickledOk, 0);
	EXPECT_EQ(AssignedOk, 1);
	RunGameThread();
	EXPECT_EQ(Room.Room->MatchId, Assigned);
}

TEST(TarnRoomControl, PastSixtyFourOpenConnectionsTheOldestIsClosedUnanswered)
{
	// The room's reader with its bound, but a read time long enough that none runs out here.
	std::atomic<int32> Handled{0};
	// Called once a message has been read, with the connection handed over for good, so the
	// handler closes and deletes it. The counter is atomic because the test reads it from another
	// thread.
	FTarnControlConnections Connections(30.0, 64, [&Handled](FSocket* Connection, const FIPv4Endpoint&, const TArray<uint8>&) {
		TarnSendControlUtf8(*Connection, TEXT("ok\n"));
		++Handled;
		Connection->Close();
		delete Connection;
	});
	// Declared after Connections, which its accept handler uses, and so destroyed before it.
	FTcpListener Listener(FIPv4Endpoint(FIPv4Address::InternalLoopback, 0),
		FOnTcpListenerConnectionAccepted::CreateLambda([&Connections](FSocket* Connection, const FIPv4Endpoint& Remote) { return Connections.Add(Connection, Remote); }),
		FTimespan::FromSeconds(0.01));
	const int32 Port = Listener.GetLocalEndpoint().Port;
	std::vector<FSocket*> Idle;
	for (int32 Index = 0; Index < 65; ++Index)
	{
		FSocket* Socket = TarnConnectControlSocket(TEXT("127.0.0.1"), Port, TEXT("test"));
		ASSERT_NE(Socket, nullptr) << Index;
		Idle.push_back(Socket);
	}
	// The first, which has waited longest, makes room for the 65th and gets no answer.
	TArray<uint8> Reply;
	// Waiting 10 seconds is well below the 30-second read time, so an early close comes from the
	// limit on open connections. No bytes arrive because the handler never saw this one.
	TarnReadControlMessage(*Idle[0], 10.0, Reply);
	EXPECT_EQ(Reply.Num(), 0);
	EXPECT_EQ(Handled.load(), 0);
	// The others are still open and answered once they send.
	for (const size_t Index : {size_t(1), size_t(64)})
	{
		TarnSendControlUtf8(*Idle[Index], TEXT("PING\n"));
		TArray<uint8> Answer;
		TarnReadControlMessage(*Idle[Index], 10.0, Answer);
		EXPECT_EQ(std::string(reinterpret_cast<const char*>(Answer.GetData()), Answer.Num()), "ok\n") << Index;
	}
	for (FSocket* Socket : Idle) TarnCloseControlSocket(Socket);
	// The listener stops first, so that no new connection is passed to Connections while that is
	// being stopped.
	Listener.Stop();
	Connections.Stop();
}
