#pragma once
// Runs a test's body in a child process of its own, for tests that count what the whole process
// holds: a process that ran other tests keeps what they left behind (the default font, for one,
// stays cached for the rest of a run once found). The child's failures come back with their
// messages.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace VessaWidgetTests
{
template <typename FBody>
void RunInFreshProcess(FBody&& Body)
{
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	EXPECT_EXIT(
		{
			::testing::TestPartResultArray Results;
			{
				::testing::ScopedFakeTestPartResultReporter Reporter(::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ALL_THREADS, &Results);
				Body();
			}
			int Failures = 0;
			for (int Index = 0; Index < Results.size(); ++Index)
			{
				const ::testing::TestPartResult& Result = Results.GetTestPartResult(Index);
				if (!Result.failed()) continue;
				++Failures;
				std::fprintf(stderr, "%s:%d: %s\n", Result.file_name() ? Result.file_name() : "?", Result.line_number(), Result.message());
			}
			std::exit(Failures == 0 ? 0 : 1);
		},
		::testing::ExitedWithCode(0), "");
}
}
