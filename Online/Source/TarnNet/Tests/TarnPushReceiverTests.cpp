/*
 * Runs the lobby's push receiver behind a real loopback socket and checks what it answers, what it
 * adds to the settlement journal and what a restarted lobby reads back. Requests go out as text
 * lines or binary frames through Exchange, or through the room's own sender; some tests call the
 * journal directly. A restart is played by a second FLobby that keeps the journal the first one
 * left. Connections are handled on the listener's thread, so token, journal and switches must be
 * in place before the listener is made. The last test breaks a system call for a whole process and
 * so does its work in a child.
 */
#include "TarnControlFrame.h"
#include "TarnNetSettings.h"
#include "TarnRoomSubsystem.h"
#include "TarnSessionSubsystem.h"
#include "TarnTestProject.h"
#include "TarnWorldFixture.h"

#include "Async/Async.h"
#include "Common/TcpListener.h"
#include "Sockets.h"

#include <gtest/gtest.h>

#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace
{
std::string Utf8(const FString& Text) { return Text.ToUTF8(); }

TArray<uint8> Bytes(const std::string& Text)
{
	TArray<uint8> Out;
	// The length is passed explicitly, so NUL characters inside the text are sent like the others.
	Out.Append(reinterpret_cast<const uint8*>(Text.data()), int32(Text.size()));
	return Out;
}

// Opens a connection for one request and waits up to two seconds for the reply. An empty result
// means the lobby stayed silent; a failed connection gives a text of its own, so it cannot pass
// for silence.
std::string Exchange(int32 Port, const TArray<uint8>& Request)
{
	FSocket* Socket = TarnConnectControlSocket(TEXT("127.0.0.1"), Port, TEXT("test"));
	if (!Socket) return "<no connection>";
	TarnSendControlBytes(*Socket, Request.GetData(), Request.Num());
	TArray<uint8> Reply;
	TarnReadControlMessage(*Socket, 2.0, Reply);
	TarnCloseControlSocket(Socket);
	return std::string(reinterpret_cast<const char*>(Reply.GetData()), Reply.Num());
}

std::string JournalPath() { return TarnSharedTestProject() / "Saved/TarnNet/Settlements.log"; }

std::string SessionLog() { return TarnCategoryLog(TarnSharedTestProject().Path, "Session"); }

// A lobby's push receiver on an ephemeral loopback port, its journal starting empty.
struct FLobby
{
	// The listener's thread reads the journal switch: it is set before that thread starts.
	explicit FLobby(const TCHAR* Token, bool bKeepJournal = false, bool bFailJournalOnce = false)
		: ScopedToken(GetMutableDefault<UTarnNetSettings>()->ControlToken, Token)
	{
		TarnSharedTestProject();
		std::error_code Ignored;
		// The journal is often not there yet, so an error from the removal is of no interest.
		if (!bKeepJournal) std::filesystem::remove(JournalPath(), Ignored);
		Session = UTarnSessionSubsystem::GetForGameInstance(Fixture.GameInstance);
		// The fixture is built before this body runs, so its session may already have read the old
		// journal. Loading again after the removal brings the known keys in line with the file.
		Session->LoadSettlementJournal();
		Session->bFailJournalOnce = bFailJournalOnce;
		// Raw: the session outlives the listener, and a liveness check would read the collector's
		// state from the listener's thread.
		Listener = std::make_unique<FTcpListener>(FIPv4Endpoint(FIPv4Address::InternalLoopback, 0),
			FOnTcpListenerConnectionAccepted::CreateRaw(Session, &UTarnSessionSubsystem::HandlePushConnection), FTimespan::FromSeconds(0.01));
		// The listener was given port 0, which lets the system pick a free one; the real number
		// can be read only once it is bound.
		Port = Listener->GetLocalEndpoint().Port;
	}
	// Stops the listener before any member is destroyed, because its thread calls into the
	// session, which lives in the fixture.
	~FLobby() { Listener->Stop(); }
	FString Address() const { return FString::Printf(TEXT("127.0.0.1:%d"), Port); }
	// Declared ahead of the fixture: the token is set before the world comes up and put back after
	// it has gone.
	TTarnScopedValue<FString> ScopedToken;
	FTarnWorldFixture Fixture;
	UTarnSessionSubsystem* Session = nullptr;
	std::unique_ptr<FTcpListener> Listener;
	int32 Port = 0;
};

const std::string M = "0123456789ABCDEF0123456789ABCDEF";
const std::string I = "FEDCBA9876543210FEDCBA9876543210";
// Has neither a token nor a line end; callers add what their case needs.
const std::string Result = "RESULT;instance=" + I + ";match=" + M + ";winner=1;rated=1;changes=2;version=3";
}

// Follows one settlement through text, repeat and binary form: each valid send is acknowledged,
// since the sender may have missed an earlier answer, but only the first one reaches the journal.
TEST(TarnPushReceiver, StoresSettlementsOnceAndAcknowledgesEachRepeat)
{
	FLobby Lobby(TEXT("T"));
	EXPECT_EQ(Exchange(Lobby.Port, Bytes(Result + ";token=T\n")), "ACK;match=" + M + "\n");
	EXPECT_EQ(Exchange(Lobby.Port, Bytes(Result + ";token=T\n")), "ACK;match=" + M + "\n");
	// A wrong token: no answer and nothing stored.
	EXPECT_EQ(Exchange(Lobby.Port, Bytes("RESULT;match=AAAA;token=X\n")), "");
	EXPECT_NE(SessionLog().find("[Session] event=ControlAuthFailed remote=127.0.0.1:"), std::string::npos);
	// The binary form is answered by a reply frame of the same id.
	FTarnControlFrame Answer;
	// The settlement goes out as kind 6 with request id 77. The answer is a frame of kind 2 that
	// carries the same id, which is how a sender knows it for its own.
	const std::string Reply = Exchange(Lobby.Port, TarnEncodeControlFrame({6, 77, FString::FromUTF8(Result + ";token=T")}));
	ASSERT_TRUE(TarnDecodeControlFrame(Bytes(Reply), Answer));
	EXPECT_EQ(Answer.Kind, 2);
	EXPECT_EQ(Answer.RequestId, 77u);
	EXPECT_EQ(Utf8(Answer.Payload), "match=" + M + ";ok=1");
	// Other pushes get no answer.
	EXPECT_EQ(Exchange(Lobby.Port, TarnEncodeControlFrame({4, 78, TEXT("HEALTH;instance=X;state=READY;players=0;version=3;token=T")})), "");
	// Runs the work queued for the game thread while the lobby it may refer to still exists.
	FTaskGraphInterface::Get().ProcessThreadUntilIdle(ENamedThreads::GameThread);

	const std::string Journal = FTarnTestProject::ReadBytes(JournalPath());
	// The fields are match, instance, winner, rated and changes, followed by the time in Unix
	// seconds.
	const std::string Prefix = M + "|" + I + "|1|1|2|";
	ASSERT_EQ(Journal.substr(0, Prefix.size()), Prefix);
	// The first line end is also the end of the file, so three accepted sends left one line.
	EXPECT_EQ(Journal.find("\r\n"), Journal.size() - 2);
	// stoll stops at the carriage return, so the line end needs no trimming.
	const long long Stamp = std::stoll(Journal.substr(Prefix.size()));
	EXPECT_NEAR(double(Stamp), double(std::time(nullptr)), 5.0);

	// A restarted lobby knows the key.
	FLobby Restarted(TEXT("T"), true);
	EXPECT_EQ(Restarted.Session->SettlementJournal.RecordedMatchIds.Num(), 1);
	EXPECT_NE(SessionLog().find("[Session] event=SettlementJournalLoaded count=1"), std::string::npos);
}

// The journal puts a bar between fields and a line end between entries. Either one inside a field
// could make one result read as several, so they are removed before the line is written.
TEST(TarnPushReceiver, SeparatorsInFieldsCannotForgeJournalEntries)
{
	{
		FLobby Lobby(TEXT("T"));
		// Without bars and line ends the match K1|x|1|1|1|1, CR, LF, K2 becomes K1x1111K2, the
		// instance becomes ABC and the winner 1. It is sent as a frame because a line break would
		// end the text form early.
		const std::string Forged = "RESULT;instance=A|B\rC;match=K1|x|1|1|1|1\r\nK2;winner=1\n|;rated=1;changes=2;token=T";
		FTarnControlFrame Answer;
		ASSERT_TRUE(TarnDecodeControlFrame(Bytes(Exchange(Lobby.Port, TarnEncodeControlFrame({6, 5, FString::FromUTF8(Forged)}))), Answer));
		EXPECT_NE(Utf8(Answer.Payload).find("ok=1"), std::string::npos);
		// A line without match or instance cannot be stored and is not acknowledged.
		EXPECT_EQ(Exchange(Lobby.Port, Bytes("RESULT;winner=1;token=T\n")), "");
		EXPECT_NE(SessionLog().find("event=SettlementPersistFailed match= error=no_match (no ack, room will retry)"), std::string::npos);
	}
	const std::string Journal = FTarnTestProject::ReadBytes(JournalPath());
	EXPECT_EQ(std::count(Journal.begin(), Journal.end(), '\n'), 1) << Journal;
	// Five bars separate the six fields of a single entry.
	EXPECT_EQ(std::count(Journal.begin(), Journal.end(), '|'), 5) << Journal;
	EXPECT_EQ(Journal.substr(0, 20), "K1x1111K2|ABC|1|1|2|");
	FLobby Restarted(TEXT("T"), true);
	EXPECT_EQ(Restarted.Session->SettlementJournal.RecordedMatchIds.Num(), 1);
}

// The journal file keeps a key only up to a NUL: such a key would be recorded again after a
// restart, so it is refused with a reply that says why.
TEST(TarnPushReceiver, ControlCharactersInKeysAreRefusedAndOtherFieldsKeepTheLineWhole)
{
	{
		FLobby Lobby(TEXT("T"));
		// The NUL is added as a single character: a string built from a literal would end at it,
		// and the rest of the key would never be sent.
		const std::string WithNul = std::string("RESULT;instance=") + I + ";match=AB" + '\0' + "CD;winner=1;token=T";
		FTarnControlFrame Answer;
		ASSERT_TRUE(TarnDecodeControlFrame(Bytes(Exchange(Lobby.Port, TarnEncodeControlFrame({6, 31, FString::FromUTF8(WithNul)}))), Answer));
		EXPECT_EQ(Answer.RequestId, 31u);
		EXPECT_EQ(Utf8(Answer.Payload), "ok=0;reason=invalid_key");
		// With no match field the instance serves as the key, so the escape character in it is
		// refused too. The text form is answered with an ERR line where the binary form gets ok=0.
		const std::string InstanceWithEscape = "RESULT;instance=X\x1b[2J;winner=1;token=T\n";
		EXPECT_EQ(Exchange(Lobby.Port, Bytes(InstanceWithEscape)), "ERR;reason=invalid_key\n");
		// The lobby removed the journal when it was built, and neither refusal may create it
		// again.
		EXPECT_FALSE(FTarnTestProject::Exists(JournalPath()));
		FString Error;
		EXPECT_FALSE(Lobby.Session->RecordSettlementInJournal(FString::FromUTF8(WithNul), Error));
		EXPECT_EQ(Utf8(Error), "invalid_key");

		// A NUL elsewhere cannot cut the line short.
		const std::string Changes = std::string("RESULT;instance=") + I + ";match=" + M + ";winner=1;rated=1;changes=a" + '\0' + "b;token=T";
		ASSERT_TRUE(TarnDecodeControlFrame(Bytes(Exchange(Lobby.Port, TarnEncodeControlFrame({6, 32, FString::FromUTF8(Changes)}))), Answer));
		EXPECT_EQ(Utf8(Answer.Payload), "match=" + M + ";ok=1");
	}
	const std::string Journal = FTarnTestProject::ReadBytes(JournalPath());
	EXPECT_EQ(Journal.rfind(M + "|" + I + "|1|1|ab|", 0), 0u) << Journal;
	FLobby Restarted(TEXT("T"), true);
	EXPECT_EQ(Restarted.Session->SettlementJournal.RecordedMatchIds.Num(), 1);
}

// A key sent with a leading U+FEFF, written first in the journal, would read back after a
// restart as a byte-order mark and be lost from the key: the same result would be recorded again.
TEST(TarnPushReceiver, AKeyStartingWithAByteOrderMarkIsKnownAfterARestart)
{
	// M has to stay outside the literal: a hex escape takes in all hex digits that follow, so the
	// leading 0123 would be read as part of it.
	const std::string Marked = "RESULT;instance=" + I + ";match=\xEF\xBB\xBF" + M + ";winner=1;rated=1;changes=2;token=T\n";
	{
		FLobby Lobby(TEXT("T"));
		// The answer repeats the key as it was sent, mark included, because the sender compares it
		// with its own.
		EXPECT_EQ(Exchange(Lobby.Port, Bytes(Marked)), "ACK;match=\xEF\xBB\xBF" + M + "\n");
	}
	FLobby Restarted(TEXT("T"), true);
	// The journal holds the key without the mark. The marked and the plain form are therefore the
	// same match, and both sends below are acknowledged without a second line.
	EXPECT_TRUE(Restarted.Session->SettlementJournal.RecordedMatchIds.Contains(FString::FromUTF8(M)));
	EXPECT_EQ(Exchange(Restarted.Port, Bytes(Marked)), "ACK;match=\xEF\xBB\xBF" + M + "\n");
	EXPECT_EQ(Exchange(Restarted.Port, Bytes(Result + ";token=T\n")), "ACK;match=" + M + "\n");
	const std::string Journal = FTarnTestProject::ReadBytes(JournalPath());
	EXPECT_EQ(std::count(Journal.begin(), Journal.end(), '\n'), 1) << Journal;
	EXPECT_EQ(Journal.rfind(M + "|" + I + "|1|1|2|", 0), 0u) << Journal;
}

// Covers the room's side: no answer and an answer for another match both count as undelivered, and
// the same line can then be sent again.
TEST(TarnPushReceiver, RoomSenderWaitsForItsOwnMatchAndSurvivesOneJournalFailure)
{
	// The last argument makes the first attempt to write the journal fail, and only that one.
	FLobby Lobby(TEXT("T"), false, true);
	FTarnWorldFixture RoomFixture;
	UTarnRoomSubsystem* Room = UTarnRoomSubsystem::GetForGameInstance(RoomFixture.GameInstance);
	Room->bPushEnabled = true;
	Room->LobbyControlAddress = Lobby.Address();
	FString Reply;
	const FString Line = FString::FromUTF8(Result + ";token=T");
	EXPECT_FALSE(Room->SendSettlementAndWaitAck(Line, Reply));
	EXPECT_TRUE(Reply.IsEmpty());
	const std::string Log = SessionLog();
	EXPECT_NE(Log.find("event=SettlementPersistFailed match=" + M + " error=test_fail_once (test hook)"), std::string::npos);
	EXPECT_NE(Log.find("event=SettlementPersistFailed match=" + M + " error=test_fail_once (no ack, room will retry)"), std::string::npos);
	// The lobby did not remember the match when the write failed, so this send is stored and
	// acknowledged as a new one.
	EXPECT_TRUE(Room->SendSettlementAndWaitAck(Line, Reply));
	EXPECT_EQ(Utf8(Reply), "match=" + M + ";ok=1");

	// A lobby that acknowledges another match.
	FTcpListener Wrong(FIPv4Endpoint(FIPv4Address::InternalLoopback, 0), FOnTcpListenerConnectionAccepted::CreateLambda([](FSocket* Connection, const FIPv4Endpoint&) {
		TArray<uint8> Buffer;
		TarnReadControlMessage(*Connection, 0.5, Buffer);
		TarnSendControlUtf8(*Connection, TEXT("ACK;match=other\n"));
		// Holds the connection open for longer than the room waits. The room then has to end by
		// its own time limit and not because the other side closed.
		FPlatformProcess::Sleep(1.2f);
		Connection->Close();
		// A handler that returns true has taken over the socket, so it deletes it itself.
		delete Connection;
		return true;
	}), FTimespan::FromSeconds(0.01));
	Room->LobbyControlAddress = FString::Printf(TEXT("127.0.0.1:%d"), int32(Wrong.GetLocalEndpoint().Port));
	const double Start = FPlatformTime::Seconds();
	EXPECT_FALSE(Room->SendSettlementAndWaitAck(Line, Reply));
	// The room keeps waiting for its own match after the wrong answer, for about a second; 0.95
	// leaves room for timer error.
	EXPECT_GE(FPlatformTime::Seconds() - Start, 0.95);
	// The reply is handed back even on failure, so the caller can see what arrived.
	EXPECT_EQ(Utf8(Reply), "ACK;match=other\n");
	EXPECT_NE(TarnCategoryLog(TarnSharedTestProject().Path, "Room").find("event=SettlementAckIgnored expected=" + M + " reply=ACK;match=other"),
		std::string::npos);
	Wrong.Stop();
	// With pushing switched off, the send returns false whatever the address says.
	Room->bPushEnabled = false;
	EXPECT_FALSE(Room->SendSettlementAndWaitAck(Line, Reply));
}

// An empty setting does not mean an open lobby: a token of 32 hex digits is made, and senders must
// present it.
TEST(TarnPushReceiver, AnEmptyTokenSettingGivesTheLobbyARandomOne)
{
	FLobby Lobby(TEXT(""));
	const FString Token = TarnLobbyControlToken();
	EXPECT_EQ(Token.Len(), 32);
	for (const TCHAR Char : Token) EXPECT_TRUE(FChar::IsHexDigit(Char));
	// The token is made once and kept. A new one at each call would shut out senders that were
	// given the earlier one.
	EXPECT_EQ(TarnLobbyControlToken(), Token);
	// Other tests cause the same event, so only the lines gained after this mark are searched.
	const FTarnCategoryLogMark Before(TarnSharedTestProject().Path, "Session");
	EXPECT_EQ(Exchange(Lobby.Port, Bytes(Result + "\n")), "");
	EXPECT_NE(Before.Gained().find("event=ControlAuthFailed"), std::string::npos);
	EXPECT_EQ(Exchange(Lobby.Port, Bytes(Result + ";token=" + Utf8(Token) + "\n")), "ACK;match=" + M + "\n");
}

TEST(TarnPushReceiver, TheRoomReadsPastAnotherFrameToItsOwnAnswer)
{
	// A lobby whose answer to this request comes second, in the same write as another.
	FTcpListener Lobby(FIPv4Endpoint(FIPv4Address::InternalLoopback, 0), FOnTcpListenerConnectionAccepted::CreateLambda([](FSocket* Connection, const FIPv4Endpoint&) {
		TArray<uint8> Buffer;
		TarnReadControlMessage(*Connection, 0.5, Buffer);
		FTarnControlFrame Request;
		if (TarnDecodeControlFrame(Buffer, Request))
		{
			// The foreign frame has the very payload the room hopes for and differs only in its
			// id, 1000 higher. A room that looked at the payload alone would accept it.
			TArray<uint8> Answer = TarnEncodeControlFrame({2, Request.RequestId + 1000u, FString::FromUTF8("match=" + M + ";ok=1")});
			// Joined to the first frame and sent in one write, so a single read may bring both.
			// The room must go on to the second frame in what it has already received.
			Answer.Append(TarnEncodeControlFrame({2, Request.RequestId, FString::FromUTF8("match=" + M + ";ok=1")}));
			Connection->SetNonBlocking(false);
			TarnSendControlBytes(*Connection, Answer.GetData(), Answer.Num());
		}
		// Gives the room time to read both frames before the connection closes.
		FPlatformProcess::Sleep(0.3f);
		Connection->Close();
		delete Connection;
		return true;
	}), FTimespan::FromSeconds(0.01));
	// The static form gets what it needs from the link, so no room world is built for this test.
	UTarnRoomSubsystem::FSettlementLink Link{true, FString::Printf(TEXT("127.0.0.1:%d"), int32(Lobby.GetLocalEndpoint().Port)), FString()};
	FString Reply;
	EXPECT_TRUE(UTarnRoomSubsystem::SendSettlementAndWaitAck(Link, FString::FromUTF8(Result), Reply));
	EXPECT_EQ(Utf8(Reply), "match=" + M + ";ok=1");
	Lobby.Stop();
}

// Each delivery has its own number, and an answer counts only with the number of the current one.
// Otherwise a late answer for the old result would end the delivery of the new one.
TEST(TarnPushReceiver, AnAnswerToAnEarlierLineDoesNotAcknowledgeTheNextOne)
{
	FTarnWorldFixture RoomFixture;
	UTarnRoomSubsystem* Room = UTarnRoomSubsystem::GetForGameInstance(RoomFixture.GameInstance);
	// Neither line can reach a lobby: only the answers given here count.
	Room->StartSettlementDelivery(TEXT("RESULT;instance=I;match=OLD;winner=0;rated=1;changes=2;version=2"));
	// Kept now because the next start replaces the number.
	const uint32 Old = Room->SettlementDelivery;
	Room->StartSettlementDelivery(TEXT("RESULT;instance=I;match=NEW;winner=1;rated=1;changes=2;version=4"));
	Room->OnSettlementPushResult(true, TEXT("match=OLD;ok=1"), Old);
	EXPECT_FALSE(Room->bSettlementAcked) << "the new line is still to be delivered";
	EXPECT_NE(TarnCategoryLog(TarnSharedTestProject().Path, "Room").find("event=SettlementAnswerStale delivery="), std::string::npos);
	Room->OnSettlementPushResult(true, TEXT("match=NEW;ok=1"), Room->SettlementDelivery);
	EXPECT_TRUE(Room->bSettlementAcked);
	// Lets the tasks left by the two deliveries finish while the room still exists.
	FTaskGraphInterface::Get().ProcessThreadUntilIdle(ENamedThreads::GameThread);
}

TEST(TarnPushReceiver, TheJournalIsOnlyAppendedToAndKeepsItsNewestLines)
{
	FLobby Lobby(TEXT(""));
	// A journal as an older lobby or an editor left it: what is there is never written again.
	const std::string Before = "\xEF\xBB\xBFOLD1|I1|0|1|2|1766044800\r\nno separator here\r\nOLD2|I2|1|1|2|1766044801\r\n";
	{
		std::filesystem::create_directories(std::filesystem::path(JournalPath()).parent_path());
		std::ofstream Out(JournalPath(), std::ios::binary);
		Out << Before;
	}
	// The session loaded an empty journal when it was built; this makes it read the planted one,
	// with its byte-order mark and a line without separators.
	Lobby.Session->LoadSettlementJournal();
	FString Error;
	ASSERT_TRUE(Lobby.Session->RecordSettlementInJournal(FString::FromUTF8(Result), Error)) << Utf8(Error);
	std::string After = FTarnTestProject::ReadBytes(JournalPath());
	ASSERT_EQ(After.substr(0, Before.size()), Before);
	// Compares the first 66 characters after the old text: two ids of 32 digits and two bars. The
	// fields after them include the time and are left out.
	EXPECT_EQ(After.substr(Before.size(), M.size() + I.size() + 2), M + "|" + I + "|");

	// Past twice the kept number the file and the sets hold the newest lines only.
	const int32 Kept = FTarnSettlementJournal::MaxKeptLines;
	// Together with the lines already there, 2 * Kept more go past the limit, which forces a trim
	// during the loop.
	for (int32 N = 0; N < 2 * Kept; ++N)
		ASSERT_TRUE(Lobby.Session->RecordSettlementInJournal(FString::Printf(TEXT("RESULT;instance=I;match=K%05d;winner=0;rated=1;changes=2"), N), Error)) << N;
	// A journal object of its own, loaded from the file, shows what a restarted lobby would know.
	FTarnSettlementJournal Restarted;
	Restarted.Load();
	EXPECT_LE(Restarted.JournalLines.Num(), 2 * Kept);
	EXPECT_GE(Restarted.JournalLines.Num(), Kept);
	// The last key written must survive the trim, while OLD1, among the oldest, must be gone.
	EXPECT_TRUE(Restarted.RecordedMatchIds.Contains(FString::Printf(TEXT("K%05d"), 2 * Kept - 1)));
	EXPECT_FALSE(Restarted.RecordedMatchIds.Contains(TEXT("OLD1")));
	// The running session has to shrink its set of keys as well, or it would grow for as long as
	// the lobby runs.
	EXPECT_LE(Lobby.Session->SettlementJournal.JournaledMatchKeys.Num(), 2 * Kept);
	std::error_code Ignored;
	std::filesystem::remove(JournalPath(), Ignored);
}

namespace
{
// From here on, getrandom fails in this process with an error that retrying does not cure.
void BreakGetrandom()
{
	// Loads the system call number and compares it with getrandom. On a match it goes on to the
	// error return; otherwise it skips one instruction and reaches the allow.
	sock_filter Filter[] = {
		BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
		BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_getrandom, 0, 1),
		BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (ENOSYS & SECCOMP_RET_DATA)),
		BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
	};
	sock_fprog Program{static_cast<unsigned short>(sizeof(Filter) / sizeof(Filter[0])), Filter};
	// Without special privileges the kernel accepts a filter only after PR_SET_NO_NEW_PRIVS, so
	// the order matters. If either call fails, the process exits without the expected message and
	// the death test fails.
	if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &Program) != 0) _exit(3);
}
}

TEST(TarnPushReceiverDeathTest, ALobbyThatCannotMakeItsTokenStopsWithAClearError)
{
	// A fresh process: the token of this one may have been made already.
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	// An empty setting forces the lobby to make a token, which is the step that needs getrandom.
	TTarnScopedValue<FString> Token(GetMutableDefault<UTarnNetSettings>()->ControlToken, TEXT(""));
	// The statement runs in the child. It must end the process with a failure and print text
	// matching the message; returning normally fails the test.
	EXPECT_DEATH(
		{
			BreakGetrandom();
			TarnLobbyControlToken();
		},
		"cannot make its control token: getrandom failed");
}
