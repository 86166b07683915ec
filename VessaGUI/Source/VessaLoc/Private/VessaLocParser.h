#pragma once
// Builds a document from the lexer's tokens. One parser per Parse call.
#include "CoreMinimal.h"
#include "VessaLocDiagnostic.h"
#include "VessaLocDocument.h"

#include <unordered_map>

class FVessaLocParser
{
public:
	FVessaLocParser(TArray<FVessaLocToken> InTokens, FVessaLocDocument& InDocument, TArray<FVessaLocDiagnostic>& InDiagnostics);
	void Run();

private:
	// The next token that is not a comment. Comments passed over go into the open slot (a
	// trailing comment of what was just read) or join the pending lines.
	const FVessaLocToken& Peek();
	const FVessaLocToken& Consume();
	// Raw skips: tokens up to the end of a line, or up to a matching '}', comments among them.
	void SkipRestOfLine(int32 Line);
	void SkipBlock();
	TArray<FString> TakePending();
	void Error(int32 Code, const FVessaLocToken& At, const FString& Message);
	void Warning(int32 Code, const FVessaLocToken& At, const FString& Message);

	void ReadHeader();
	void ReadItems(TArray<FVessaLocItem>& Out, bool bRemoved);
	void ReadNamespace(TArray<FVessaLocItem>& Out);
	void ReadEntry(TArray<FVessaLocItem>& Out, bool bRemoved);
	void ReadFieldBlock(FVessaLocEntry& Entry);
	void ReadRemoved(TArray<FVessaLocItem>& Out);
	void ReadTermOrKeep(TArray<FVessaLocItem>& Out, EVessaLocItemKind Kind);

	TArray<FVessaLocToken> Tokens;
	int32 Cursor = 0;
	FVessaLocDocument& Document;
	TArray<FVessaLocDiagnostic>& Diagnostics;
	TArray<FString> PendingComments;
	int32 LastPendingLine = 0;
	FString* Slot = nullptr;
	int32 LastConsumedLine = 0;
	FString CurrentNamespace;
	bool NamespaceSeen = false;
	bool OrphanReported = false;
	// Namespace U+0001 key, ASCII lower case, to the line of the first such entry.
	std::unordered_map<std::u16string, int32> SeenKeys;
};
