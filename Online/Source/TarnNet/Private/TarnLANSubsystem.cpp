/*
 * Finds and announces game rooms on the local network with small JSON datagrams over one shared
 * UDP socket. Opening that socket also registers a ticker, and TickLAN then does the ongoing work:
 * it reads datagrams, drops stale rooms and repeats the offer. Hosting takes two stages: StartHost
 * checks its input, records a pending host and opens the map, and TickLAN starts the advertising
 * once that map is up. Listeners gather offers in Rooms, keyed by host id, and learn of changes
 * through OnRoomsUpdated. Joining is plain client travel, with the password carried in the URL.
 * StopDiscovery undoes it all and has to run before the subsystem goes away.
 */
#include "TarnLANSubsystem.h"

#include "Dom/JsonObject.h"
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "GameFramework/PlayerState.h"
#include "HAL/PlatformTime.h"
#include "Kismet/GameplayStatics.h"
#include "Misc/App.h"
#include "Misc/Guid.h"
#include "Misc/Paths.h"
#include "Policies/PrettyJsonPrintPolicy.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonSerializer.h"
#include "Serialization/JsonWriter.h"
#include "SocketSubsystem.h"
#include "Sockets.h"
#include "TarnControlClient.h"
#include "TarnCoreTicker.h"
#include "TarnNetSettings.h"
#include "TarnStringUtils.h"
#include "TarnUnixTime.h"

namespace
{
// Serves both as the receive buffer's size in bytes and as the longest text HandleDatagram will
// parse.
constexpr int32 MaxDatagramChars = 1024;
// Bounds AddressRateTable, which would otherwise grow with each new sender address.
constexpr int32 MaxTrackedSenders = 256;
constexpr int32 DefaultJoinPort = 57100;
// A flood must not hold the game thread: what is left waits for the next tick.
constexpr int32 MaxDatagramsPerTick = 1024;

using FDatagramWriter = TJsonWriter<TCHAR, TPrettyJsonPrintPolicy<TCHAR>>;
using FDatagramWriterFactory = TJsonWriterFactory<TCHAR, TPrettyJsonPrintPolicy<TCHAR>>;

// The three fields every datagram begins with.
TSharedRef<FDatagramWriter> BeginDatagram(FString& Out, const TCHAR* Type)
{
	// The writer keeps a pointer to Out, so Out has to outlive it. The object stays open for more
	// fields until EndDatagram closes it; the text is not complete JSON before that.
	TSharedRef<FDatagramWriter> Writer = FDatagramWriterFactory::Create(&Out);
	Writer->WriteObjectStart();
	Writer->WriteValue(TEXT("magic"), TEXT("TRNLAN"));
	Writer->WriteValue(TEXT("version"), 1.0);
	Writer->WriteValue(TEXT("type"), Type);
	return Writer;
}

void EndDatagram(const TSharedRef<FDatagramWriter>& Writer)
{
	Writer->WriteObjectEnd();
	Writer->Close();
}

bool IsPrivateIPv4(const FString& Address)
{
	FInternetAddr Parsed;
	bool bValid = false;
	Parsed.SetIp(*Address, bValid);
	if (!bValid) return false;
	uint32 Ip = 0;
	Parsed.GetIp(Ip);
	// Takes the top two bytes of the address. A first byte of 172 with a second of 20 is private,
	// with 32 it is not. Loopback (127) and link-local (169 then 254) count as private too.
	const uint32 A = Ip >> 24, B = (Ip >> 16) & 0xff;
	return A == 10 || A == 127 || (A == 169 && B == 254) || (A == 172 && B >= 16 && B <= 31) || (A == 192 && B == 168);
}

FString ClampedOr(const FString& Text, int32 MaxChars, const TCHAR* Fallback)
{
	// The fallback is chosen after trimming, so a name of nothing but blanks gets it as well.
	const FString Clamped = TarnTrimAndClamp(Text, MaxChars);
	return Clamped.IsEmpty() ? FString(Fallback) : Clamped;
}

// Clears the caller's pointer through the reference, so a second call does nothing and later null
// checks see the socket as gone.
void DestroySocket(FSocket*& Socket)
{
	if (!Socket) return;
	Socket->Close();
	if (ISocketSubsystem* Sockets = ISocketSubsystem::Get()) Sockets->DestroySocket(Socket);
	else delete Socket;
	Socket = nullptr;
}

// The last element of a package path ("/Game/Maps/PlotMap" -> "PlotMap").
FString MapShortName(const FString& Map)
{
	int32 Slash = INDEX_NONE;
	Map.FindLastChar(TEXT('/'), Slash);
	return Slash == INDEX_NONE ? Map : Map.RightChop(Slash + 1);
}

bool TravelFirstPlayer(UGameInstance* GameInstance, const FString& URL, FString& OutError)
{
	UWorld* World = GameInstance ? GameInstance->GetWorld() : nullptr;
	APlayerController* Controller = World ? UGameplayStatics::GetPlayerController(World, 0) : nullptr;
	if (!Controller)
	{
		OutError = TEXT("no_player_controller");
		return false;
	}
	// Absolute travel starts from a fresh URL, so options of the current one are not carried into
	// the join.
	Controller->ClientTravel(URL, TRAVEL_Absolute, false);
	return true;
}
}

FString TarnPercentEncode(const FString& Text)
{
	static const char* const Hex = "0123456789ABCDEF";
	FString Out;
	// Works on UTF-8 bytes, not characters: "é" is the bytes C3 A9 and becomes "%C3%A9". The byte
	// is unsigned so that the shift below gives an index from 0 to 15.
	for (const unsigned char Byte : Text.ToUTF8())
	{
		const bool bUnreserved = (Byte >= 'A' && Byte <= 'Z') || (Byte >= 'a' && Byte <= 'z') || (Byte >= '0' && Byte <= '9') || Byte == '-' || Byte == '.'
			|| Byte == '_' || Byte == '~';
		if (bUnreserved)
		{
			Out += static_cast<TCHAR>(Byte);
			continue;
		}
		Out += TEXT('%');
		Out += static_cast<TCHAR>(Hex[Byte >> 4]);
		Out += static_cast<TCHAR>(Hex[Byte & 15]);
	}
	return Out;
}

FString TarnPercentDecode(const FString& Text)
{
	const auto HexValue = [](TCHAR C) -> int {
		if (C >= '0' && C <= '9') return C - '0';
		if (C >= 'a' && C <= 'f') return C - 'a' + 10;
		if (C >= 'A' && C <= 'F') return C - 'A' + 10;
		return -1;
	};
	// Decodes into bytes first and reads them as UTF-8 only at the end, since one character may be
	// spread over several escapes.
	const std::string Utf8 = Text.ToUTF8();
	std::string Bytes;
	for (size_t I = 0; I < Utf8.size(); ++I)
	{
		// An escape needs two more characters. A cut-off "%4" or a malformed "%zz" is copied as it
		// stands.
		if (Utf8[I] == '%' && I + 2 < Utf8.size())
		{
			const int High = HexValue(static_cast<TCHAR>(Utf8[I + 1])), Low = HexValue(static_cast<TCHAR>(Utf8[I + 2]));
			if (High >= 0 && Low >= 0)
			{
				// "%3F" gives 3 * 16 + 15 = 63, the question mark. Skipping two here plus the
				// loop's own step passes the whole escape.
				Bytes += static_cast<char>(High * 16 + Low);
				I += 2;
				continue;
			}
		}
		Bytes += Utf8[I];
	}
	return FString::FromUTF8(Bytes);
}

TArray<FTarnLANRoomInfo> UTarnLANSubsystem::GetRooms() const
{
	TArray<FTarnLANRoomInfo> Result;
	Rooms.GenerateValueArray(Result);
	return Result;
}

bool UTarnLANSubsystem::OpenDiscoverySocket(FString& OutError)
{
	OutError.Empty();
	// One socket serves hosting and listening, so a repeated call succeeds without adding a second
	// ticker.
	if (DiscoverySocket) return true;
	const UTarnNetSettings* Settings = UTarnNetSettings::Get();
	if (!Settings || !Settings->bEnableLANDiscovery)
	{
		OutError = TEXT("lan_discovery_disabled");
		return false;
	}
	ISocketSubsystem* Sockets = ISocketSubsystem::Get();
	if (!Sockets)
	{
		OutError = TEXT("socket_subsystem_missing");
		return false;
	}
	FSocket* Socket = Sockets->CreateSocket(NAME_DGram, TEXT("TarnLANDiscovery"), true);
	if (!Socket)
	{
		OutError = TEXT("create_socket_failed");
		return false;
	}
	// Reading the port back below catches a setting the address did not keep as given; it is
	// reported as a failed bind.
	FInternetAddr Any;
	Any.SetAnyAddress();
	Any.SetPort(Settings->LANDiscoveryPort);
	// Every host and listener on one machine shares the port: reuse is what lets them.
	if (!Socket->SetReuseAddr(true) || !Socket->SetBroadcast(true) || !Socket->SetNonBlocking(true) || Any.GetPort() != Settings->LANDiscoveryPort
		|| !Socket->Bind(Any))
	{
		DestroySocket(Socket);
		OutError = FString::Printf(TEXT("bind_failed port=%d"), Settings->LANDiscoveryPort);
		return false;
	}
	// Multicast comes on top of broadcast: a group address that does not parse is passed over and
	// the socket still opens.
	if (Settings->LANUseMulticast && !Settings->LANMulticastAddress.IsEmpty())
	{
		FInternetAddr Group;
		bool bValid = false;
		Group.SetIp(*Settings->LANMulticastAddress, bValid);
		if (bValid) Socket->JoinMulticastGroup(Group);
	}
	// Stored only after the bind, so a failed open leaves the member null and can be tried again.
	DiscoverySocket = Socket;
	// The ticker may outlive this object, so it holds a weak pointer; once the object is gone,
	// returning false takes the ticker off.
	TWeakObjectPtr<UTarnLANSubsystem> WeakThis(this);
	LANTickerHandle = FTSTicker::GetCoreTicker().AddTicker(TEXT("TarnLAN"), 0.25f, [WeakThis](float DeltaTime) {
		UTarnLANSubsystem* LAN = WeakThis.Get();
		return LAN ? LAN->TickLAN(DeltaTime) : false;
	});
	return true;
}

// Asks the network who is hosting and returns at once. The offers that answer are read by TickLAN.
bool UTarnLANSubsystem::StartDiscovery(FString& OutError)
{
	if (!OpenDiscoverySocket(OutError)) return false;
	FString Query;
	EndDatagram(BeginDatagram(Query, TEXT("query")));
	SendDatagram(Query);
	return true;
}

bool UTarnLANSubsystem::StartAdvertise(const FTarnLANHostSettings& Settings, int32 GamePort, const FString& HostName, FString& OutError)
{
	if (!OpenDiscoverySocket(OutError)) return false;
	if (GamePort < 1 || GamePort > 65535)
	{
		OutError = TEXT("invalid_game_port");
		return false;
	}
	AdvertisedSettings = Settings;
	// A blank name must not go out, because HandleDatagram drops an offer without a room name.
	AdvertisedSettings.RoomName = ClampedOr(Settings.RoomName, 64, TEXT("LAN Room"));
	AdvertisedSettings.Map = TarnTrimAndClamp(Settings.Map, 128);
	AdvertisedSettings.Mode = TarnTrimAndClamp(Settings.Mode, 32);
	AdvertisedSettings.MaxPlayers = FMath::Clamp(Settings.MaxPlayers, 1, 64);
	AdvertisedGamePort = GamePort;
	AdvertisedHostName = ClampedOr(HostName, 32, TEXT("Host"));
	// A new id for each advertised session. HandleDatagram compares against it to ignore this
	// machine's own broadcasts when they come back.
	HostId = FGuid::NewGuid().ToString(EGuidFormats::Digits).ToLower();
	// This copy outlasts the advertising, so AcceptsJoinPassword goes on asking for the password
	// after StopAdvertise.
	ListenGateSettings = AdvertisedSettings;
	bAdvertising = true;
	// Zero makes the next TickLAN find an announcement due, so a second offer soon follows the one
	// sent here.
	LastAnnounceTime = 0.0;
	AnnounceOffer();
	return true;
}

// Checks everything that can be refused before it touches the pending state or leaves the current
// map. Success means only that the map was asked for; the room is announced later by TickLAN.
bool UTarnLANSubsystem::StartHost(const FTarnLANHostSettings& Settings, const FString& HostName, FString& OutError)
{
	OutError.Empty();
	if (bAdvertising || bHostPending)
	{
		OutError = TEXT("already_hosting");
		return false;
	}
	const UTarnNetSettings* NetSettings = UTarnNetSettings::Get();
	if (!NetSettings || !NetSettings->bEnableLANDiscovery)
	{
		OutError = TEXT("lan_discovery_disabled");
		return false;
	}
	UGameInstance* GameInstance = GetGameInstance();
	UWorld* World = GameInstance ? GameInstance->GetWorld() : nullptr;
	if (!World)
	{
		OutError = TEXT("world_missing");
		return false;
	}
	if (World->GetNetMode() == NM_DedicatedServer)
	{
		OutError = TEXT("dedicated_server_cannot_host");
		return false;
	}
	FTarnLANHostSettings Host = Settings;
	Host.Map = TarnTrimAndClamp(Settings.Map, 128);
	Host.RoomName = TarnTrimAndClamp(Settings.RoomName, 64);
	Host.Mode = TarnTrimAndClamp(Settings.Mode, 32);
	Host.MaxPlayers = FMath::Clamp(Settings.MaxPlayers, 1, 64);
	if (Host.Map.IsEmpty())
	{
		OutError = TEXT("empty_map");
		return false;
	}
	int32 Port = Host.GamePort;
	if (Port < 1)
	{
		// The range may be given in either order: 57120 to 57100 is searched from 57100 up. The
		// ends are held within 1 to 65535.
		const int32 Low = FMath::Max(1, FMath::Min(NetSettings->LANGamePortRange.X, NetSettings->LANGamePortRange.Y));
		const int32 High = FMath::Min(65535, FMath::Max(NetSettings->LANGamePortRange.X, NetSettings->LANGamePortRange.Y));
		Port = 0;
		for (int32 Candidate = Low; Candidate <= High; ++Candidate)
			if (TarnProbeGamePortFree(Candidate))
			{
				Port = Candidate;
				break;
			}
		if (Port == 0)
		{
			OutError = TEXT("no_free_lan_port");
			return false;
		}
	}
	if (Port > 65535)
	{
		OutError = TEXT("no_free_lan_port");
		return false;
	}
	// The discovery socket binds this port, so the game needs another one.
	if (Port == NetSettings->LANDiscoveryPort)
	{
		OutError = TEXT("lan_port_conflicts_with_discovery");
		return false;
	}
	// Only a port named by the caller still needs the probe; a searched one was probed in the loop
	// above.
	if (Host.GamePort >= 1 && !TarnProbeGamePortFree(Port))
	{
		OutError = FString::Printf(TEXT("lan_game_port_in_use port=%d"), Port);
		return false;
	}
	// Done before the map is opened: a failure here keeps the player where he is, and without the
	// ticker nothing would turn the pending host into an advertised one.
	if (!OpenDiscoverySocket(OutError)) return false;

	FString Name = TarnTrimAndClamp(HostName, 32);
	// A blank host name falls back to the first local player's name, then to "Host".
	if (Name.IsEmpty())
		if (const APlayerController* First = GameInstance->GetFirstLocalPlayerController(World))
			if (First->PlayerState) Name = TarnTrimAndClamp(First->PlayerState->GetPlayerName(), 32);
	if (Name.IsEmpty()) Name = TEXT("Host");

	Host.GamePort = Port;
	PendingHostSettings = Host;
	// If the map does not come up in time and the pending state lapses, the join check falls back
	// on this copy.
	ListenGateSettings = Host;
	PendingHostName = Name;
	PendingHostPort = Port;
	AdvertisedGamePort = Port;
	HostStartTime = FPlatformTime::Seconds();
	bHostPending = true;
	// OpenLevel only requests the travel and returns before the new map is up, which is why the
	// pending state has to be set first.
	UGameplayStatics::OpenLevel(World, FName(*Host.Map), true, FString::Printf(TEXT("listen?Port=%d"), Port));
	return true;
}

// Leaves the socket and ticker running, so other rooms are still found; StopDiscovery ends those
// too.
void UTarnLANSubsystem::StopHost()
{
	bHostPending = false;
	StopAdvertise();
}

// Sends no query. It drops stale rooms and notifies even when nothing changed, so a list can
// redraw on demand.
void UTarnLANSubsystem::RefreshRooms()
{
	PruneRooms();
	OnRoomsUpdated.Broadcast();
}

bool UTarnLANSubsystem::JoinDirect(const FString& Address, FString& OutError)
{
	OutError.Empty();
	FString Target = Address.TrimStartAndEnd();
	if (Target.IsEmpty())
	{
		OutError = TEXT("empty_address");
		return false;
	}
	// A target without a colon gets the default port: "gamebox" becomes "gamebox:57100".
	if (!Target.Contains(TEXT(":"))) Target += FString::Printf(TEXT(":%d"), DefaultJoinPort);
	return TravelFirstPlayer(GetGameInstance(), Target, OutError);
}

bool UTarnLANSubsystem::JoinRoom(const FTarnLANRoomInfo& Room, const FString& Password, FString& OutError)
{
	OutError.Empty();
	if (Room.Address.IsEmpty() || Room.GamePort < 1)
	{
		OutError = TEXT("invalid_room_address");
		return false;
	}
	// Spares the trip when no password was typed; a wrong one is found only by the host, in
	// AcceptsJoinPassword.
	if (Room.bPassword && Password.IsEmpty())
	{
		OutError = TEXT("password_required");
		return false;
	}
	FString URL = FString::Printf(TEXT("%s:%d"), *Room.Address, Room.GamePort);
	// Encoding keeps the password from being read as URL syntax: "a?b" travels as "a%3Fb" and does
	// not begin a second option.
	if (!Password.IsEmpty()) URL += FString::Printf(TEXT("?TarnLANPassword=%s"), *TarnPercentEncode(Password));
	return TravelFirstPlayer(GetGameInstance(), URL, OutError);
}

bool UTarnLANSubsystem::AcceptsJoinPassword(const FString& EncodedPassword) const
{
	// Uses the settings of the room now advertised, then those of one still loading, then the last
	// ones kept. A room without a password takes any text.
	const FTarnLANHostSettings& Host = bAdvertising ? AdvertisedSettings : bHostPending ? PendingHostSettings : ListenGateSettings;
	if (!Host.bPassword) return true;
	// Constant time over the longer of the two, so the answer's timing tells nothing of the
	// password's length or of how much of a guess was right.
	const std::string Given = TarnPercentDecode(EncodedPassword).ToUTF8();
	const std::string Wanted = Host.Password.ToUTF8();
	const size_t Length = FMath::Max(Given.size(), Wanted.size());
	// Unequal lengths count as a difference from the start. Without that, a guess with extra zero
	// bytes at its end would match, since the shorter text is padded with zeros below.
	unsigned Difference = Given.size() == Wanted.size() ? 0u : 1u;
	for (size_t I = 0; I < Length; ++I)
	{
		const unsigned char A = I < Given.size() ? static_cast<unsigned char>(Given[I]) : 0;
		const unsigned char B = I < Wanted.size() ? static_cast<unsigned char>(Wanted[I]) : 0;
		Difference |= static_cast<unsigned>(A ^ B);
	}
	return Difference == 0;
}

// With a destination it sends to that one address; without one it sends to the broadcast address
// and, if set up, to the multicast group. Nothing is resent: a lost offer is made up for by the
// next one.
void UTarnLANSubsystem::SendDatagram(const FString& Text, const FInternetAddr* Destination)
{
	if (!DiscoverySocket) return;
	const std::string Bytes = Text.ToUTF8();
	// Points into Bytes, which has to stay alive until the sends are done. Count is in UTF-8
	// bytes, not characters.
	const uint8* Data = reinterpret_cast<const uint8*>(Bytes.data());
	const int32 Count = static_cast<int32>(Bytes.size());
	int32 Sent = 0;
	if (Destination)
	{
		DiscoverySocket->SendTo(Data, Count, Sent, *Destination);
		return;
	}
	const UTarnNetSettings* Settings = UTarnNetSettings::Get();
	const int32 Port = Settings ? Settings->LANDiscoveryPort : 57350;
	FInternetAddr Broadcast;
	Broadcast.SetBroadcastAddress();
	Broadcast.SetPort(Port);
	DiscoverySocket->SendTo(Data, Count, Sent, Broadcast);
	if (Settings && Settings->LANUseMulticast && !Settings->LANMulticastAddress.IsEmpty())
	{
		FInternetAddr Group;
		bool bValid = false;
		Group.SetIp(*Settings->LANMulticastAddress, bValid);
		if (bValid)
		{
			Group.SetPort(Port);
			DiscoverySocket->SendTo(Data, Count, Sent, Group);
		}
	}
}

// Runs for each datagram read, cheapest checks first, so oversized text, foreign addresses and too
// frequent senders are dropped before any JSON is parsed. Refusals are silent.
void UTarnLANSubsystem::HandleDatagram(const FString& Text, const FInternetAddr& Sender)
{
	if (Text.Len() > MaxDatagramChars) return;
	const FString Address = Sender.ToString(false);
	const UTarnNetSettings* Settings = UTarnNetSettings::Get();
	if (Settings && Settings->LANRequirePrivateAddress && !IsPrivateIPv4(Address)) return;

	const double Now = FPlatformTime::Seconds();
	const double Interval = Settings ? FMath::Max(static_cast<double>(Settings->LANMinPacketInterval), 0.0) : 0.05;
	if (double* Last = AddressRateTable.Find(Address))
	{
		// A dropped packet does not move the stored time. With an interval of 0.05 and packets at
		// 0, 0.03 and 0.06 seconds, the second is dropped and the third passes.
		if (Now - *Last < Interval) return;
		*Last = Now;
	}
	else
	{
		// When the table is full, new addresses are ignored until the sweep in TickLAN frees
		// entries; known senders go on being served.
		if (AddressRateTable.Num() >= MaxTrackedSenders) return;
		AddressRateTable.Add(Address, Now);
	}

	TSharedPtr<FJsonObject> Object;
	if (!FJsonSerializer::Deserialize(TJsonReaderFactory<TCHAR>::Create(Text), Object) || !Object.IsValid()) return;
	FString Magic;
	int32 Version = 0;
	if (!Object->TryGetStringField(TEXT("magic"), Magic) || !Magic.Equals(TEXT("TRNLAN"), ESearchCase::CaseSensitive)) return;
	if (!Object->TryGetNumberField(TEXT("version"), Version) || Version != 1) return;
	FString Type;
	Object->TryGetStringField(TEXT("type"), Type);
	Type = Type.ToLower();

	if (Type == TEXT("query"))
	{
		// Answers the asker alone, so a query does not set off a broadcast to everyone.
		if (bAdvertising) AnnounceOffer(&Sender);
		return;
	}
	FString IdText;
	FGuid Id;
	if (!Object->TryGetStringField(TEXT("hostId"), IdText) || !FGuid::Parse(IdText, Id)) return;
	// Written back in one form, so different spellings of a GUID lead to the same entry in Rooms.
	const FString Key = Id.ToString(EGuidFormats::Digits).ToLower();
	if (Key.Equals(HostId, ESearchCase::IgnoreCase)) return;

	if (Type == TEXT("bye"))
	{
		const FTarnLANRoomInfo* Listed = Rooms.Find(Key);
		// Only the address that is listed can take its room off the list; a bye from elsewhere is
		// ignored.
		if (Listed && Listed->Address.Equals(Address, ESearchCase::IgnoreCase))
		{
			Rooms.Remove(Key);
			OnRoomsUpdated.Broadcast();
		}
		return;
	}
	if (Type != TEXT("offer")) return;

	int32 GamePort = 0;
	if (!Object->TryGetNumberField(TEXT("gamePort"), GamePort) || GamePort < 1 || GamePort > 65535) return;
	// A missing field comes back as empty text. Of these fields only the room name is required, by
	// the check further down.
	const auto Field = [&Object](const TCHAR* Name, int32 MaxChars) {
		FString Value;
		Object->TryGetStringField(Name, Value);
		return TarnTrimAndClamp(Value, MaxChars);
	};
	FTarnLANRoomInfo Room;
	Room.HostId = Key;
	Room.RoomName = Field(TEXT("roomName"), 64);
	Room.HostName = Field(TEXT("hostName"), 32);
	Room.Map = Field(TEXT("map"), 128);
	Room.Mode = Field(TEXT("mode"), 32);
	Room.BuildVersion = Field(TEXT("buildVersion"), 64);
	Room.GamePort = GamePort;
	int32 Players = 0, MaxPlayers = 0;
	Object->TryGetNumberField(TEXT("players"), Players);
	Object->TryGetNumberField(TEXT("maxPlayers"), MaxPlayers);
	Room.Players = FMath::Clamp(Players, 0, 64);
	// A missing or zero maxPlayers becomes 1, and 500 becomes 64.
	Room.MaxPlayers = FMath::Clamp(MaxPlayers, 1, 64);
	bool bPassword = false;
	Object->TryGetBoolField(TEXT("password"), bPassword);
	Room.bPassword = bPassword;
	Room.Address = Address;
	Room.LastSeen = Now;
	if (Room.Address.IsEmpty() || Room.RoomName.IsEmpty()) return;

	if (FTarnLANRoomInfo* Listed = Rooms.Find(Key))
	{
		// The first address keeps the entry: another machine cannot take a listed room over.
		if (!Listed->Address.Equals(Address, ESearchCase::IgnoreCase)) return;
		*Listed = Room;
		OnRoomsUpdated.Broadcast();
		return;
	}
	const int32 MaxRooms = Settings ? FMath::Max(Settings->LANMaxRooms, 1) : 64;
	// A full list turns away new hosts only; listed ones were already refreshed above.
	if (Rooms.Num() >= MaxRooms) return;
	Rooms.Add(Key, Room);
	OnRoomsUpdated.Broadcast();
}

// Called by the ticker about every quarter second while the socket is open. Returning true keeps
// it registered.
bool UTarnLANSubsystem::TickLAN(float)
{
	const double Now = FPlatformTime::Seconds();
	if (bHostPending)
	{
		UGameInstance* GameInstance = GetGameInstance();
		UWorld* World = GameInstance ? GameInstance->GetWorld() : nullptr;
		// Compares by the short name, since GetMapName gives no package path. It looks for a part
		// rather than the whole because play-in-editor adds a prefix: "UEDPIE_0_PlotMap" contains
		// "PlotMap".
		if (World && World->GetNetMode() != NM_Client && World->GetMapName().Contains(MapShortName(PendingHostSettings.Map), ESearchCase::IgnoreCase))
		{
			bHostPending = false;
			FString Ignored;
			StartAdvertise(PendingHostSettings, PendingHostPort, PendingHostName, Ignored);
		}
		else if (Now - HostStartTime > 20.0)
		{
			bHostPending = false;
		}
	}

	if (DiscoverySocket)
	{
		uint8 Buffer[MaxDatagramChars];
		uint32 Pending = 0;
		// The socket is tested again on each round because HandleDatagram broadcasts
		// OnRoomsUpdated, and a listener may call StopDiscovery, which destroys it.
		for (int32 Count = 0; Count < MaxDatagramsPerTick && DiscoverySocket && DiscoverySocket->HasPendingData(Pending); ++Count)
		{
			int32 Read = 0;
			FInternetAddr From;
			if (!DiscoverySocket->RecvFrom(Buffer, sizeof(Buffer), Read, From)) break;
			// Drops one closing zero byte, in case a sender counts its string terminator: 120
			// bytes read then become 119 of JSON.
			if (Read > 0 && Buffer[Read - 1] == 0) --Read;
			HandleDatagram(FString::FromUTF8(reinterpret_cast<const char*>(Buffer), Read), From);
		}
	}

	if (PruneRooms()) OnRoomsUpdated.Broadcast();

	// Forgets senders with no accepted packet for over 60 seconds. As the sweep runs every 30, an
	// entry can last about 90.
	if (Now - LastSenderSweep >= 30.0)
	{
		LastSenderSweep = Now;
		for (auto It = AddressRateTable.CreateIterator(); It; ++It)
			if (Now - It.Value() > 60.0) It.RemoveCurrent();
	}

	const UTarnNetSettings* Settings = UTarnNetSettings::Get();
	// The floor of 0.2 seconds keeps a zero setting from meaning "no pause"; with the ticker's
	// step of 0.25 such a setting announces on each tick.
	if (bAdvertising && Settings && Now - LastAnnounceTime >= FMath::Max(static_cast<double>(Settings->LANAnnounceInterval), 0.2))
	{
		LastAnnounceTime = Now;
		AnnounceOffer();
	}
	return true;
}

// Returns whether a room was dropped, so TickLAN notifies only on a change. The lifetime is at
// least one second, however low the setting.
bool UTarnLANSubsystem::PruneRooms()
{
	const UTarnNetSettings* Settings = UTarnNetSettings::Get();
	const double TTL = Settings ? FMath::Max(static_cast<double>(Settings->LANRoomTTL), 1.0) : 6.0;
	const double Now = FPlatformTime::Seconds();
	bool bAny = false;
	for (auto It = Rooms.CreateIterator(); It; ++It)
		if (Now - It.Value().LastSeen > TTL)
		{
			It.RemoveCurrent();
			bAny = true;
		}
	return bAny;
}

void UTarnLANSubsystem::AnnounceOffer(const FInternetAddr* Destination)
{
	if (!bAdvertising || !DiscoverySocket) return;
	FString Offer;
	const TSharedRef<FDatagramWriter> Writer = BeginDatagram(Offer, TEXT("offer"));
	Writer->WriteValue(TEXT("hostId"), HostId);
	Writer->WriteValue(TEXT("roomName"), AdvertisedSettings.RoomName);
	Writer->WriteValue(TEXT("hostName"), AdvertisedHostName);
	Writer->WriteValue(TEXT("map"), AdvertisedSettings.Map);
	Writer->WriteValue(TEXT("mode"), AdvertisedSettings.Mode);
	Writer->WriteValue(TEXT("gamePort"), static_cast<double>(AdvertisedGamePort));
	Writer->WriteValue(TEXT("players"), 1.0);
	Writer->WriteValue(TEXT("maxPlayers"), static_cast<double>(AdvertisedSettings.MaxPlayers));
	// Only the fact that a password is needed goes out, not the password itself.
	Writer->WriteValue(TEXT("password"), AdvertisedSettings.bPassword);
	Writer->WriteValue(TEXT("buildVersion"), FApp::GetBuildVersion());
	Writer->WriteValue(TEXT("timestamp"), static_cast<double>(TarnNowUnixSeconds()));
	EndDatagram(Writer);
	SendDatagram(Offer, Destination);
}

void UTarnLANSubsystem::StopAdvertise()
{
	if (!bAdvertising) return;
	FString Bye;
	const TSharedRef<FDatagramWriter> Writer = BeginDatagram(Bye, TEXT("bye"));
	Writer->WriteValue(TEXT("hostId"), HostId);
	EndDatagram(Writer);
	// Lets listeners drop the room at once; where the bye is lost, their own PruneRooms removes it
	// later. HostId is kept, so the bye is known as our own when it comes back.
	SendDatagram(Bye);
	bAdvertising = false;
}

void UTarnLANSubsystem::StopDiscovery()
{
	bHostPending = false;
	// Comes before the socket is destroyed, because the bye is sent through it.
	StopAdvertise();
	TarnRemoveCoreTicker(LANTickerHandle);
	// With the member null again, a later StartDiscovery or StartHost opens a new socket and
	// ticker.
	DestroySocket(DiscoverySocket);
	Rooms.Empty();
	OnRoomsUpdated.Broadcast();
}

void UTarnLANSubsystem::Deinitialize()
{
	// Runs before the base class shuts down, so the ticker and socket are gone while this object
	// is still whole.
	StopDiscovery();
	Super::Deinitialize();
}
