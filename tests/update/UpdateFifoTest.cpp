// Something that is no regular file: a FIFO, which only POSIX systems have.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "UpdateStartFixture.h"

namespace {

using dztest::UpdateStart;

// It cannot be read, even by root.
TEST_F(UpdateStart, AFifoCannotBeRead)
{
    const dztest::fs::path fifo = m_dir / "pipe.KPF";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(message(dz::prepareUpdate(choice(fifo, true, false))), "unreadable: pipe.KPF");
}

}  // namespace
