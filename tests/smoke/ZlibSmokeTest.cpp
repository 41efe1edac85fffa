// zlib: compress and uncompress round trips, and the errors of damaged or
// oversized input.
#include <gtest/gtest.h>

#include <zlib.h>

#include <string>
#include <vector>

namespace {

// Builds 20000 short records whose numbers cycle every 97 rows, so the text is highly repetitive
// and should compress to well under a quarter of its size.
std::string SampleData()
{
    std::string data;
    for (int i = 0; i < 20000; ++i) {
        data += "row " + std::to_string(i % 97) + ";";
    }
    return data;
}

std::vector<Bytef> Compress(const std::string& data)
{
    // compressBound gives the largest output compress2 can produce, so the buffer cannot run
    // short; on return size holds the bytes actually written, and resize keeps only those.
    uLongf size = compressBound(data.size());
    std::vector<Bytef> packed(size);
    EXPECT_EQ(compress2(packed.data(), &size, reinterpret_cast<const Bytef*>(data.data()), data.size(),
                        Z_BEST_COMPRESSION),
              Z_OK);
    packed.resize(size);
    return packed;
}

TEST(ZlibSmokeTest, RoundTripRestoresEveryByte)
{
    const std::string data = SampleData();
    std::vector<Bytef> packed = Compress(data);
    EXPECT_LT(packed.size(), data.size() / 4) << "repetitive text compresses well";

    std::string restored(data.size(), '\0');
    uLongf size = restored.size();
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(&restored[0]), &size, packed.data(), packed.size()), Z_OK);
    EXPECT_EQ(size, data.size());
    EXPECT_EQ(restored, data);
}

TEST(ZlibSmokeTest, DamagedOrOversizedInputIsRefused)
{
    const std::string data = SampleData();
    std::vector<Bytef> packed = Compress(data);

    // Half the original size cannot hold the whole output, so uncompress must report Z_BUF_ERROR
    // rather than succeed.
    std::string small(data.size() / 2, '\0');
    uLongf size = small.size();
    EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(&small[0]), &size, packed.data(), packed.size()), Z_BUF_ERROR);

    std::vector<Bytef> damaged = packed;
    // Two bytes in the middle are flipped; only "not Z_OK" is required, because such damage can
    // surface as different errors.
    damaged[damaged.size() / 2] ^= 0xFF;
    damaged[damaged.size() / 2 + 1] ^= 0x55;
    std::string restored(data.size(), '\0');
    size = restored.size();
    EXPECT_NE(uncompress(reinterpret_cast<Bytef*>(&restored[0]), &size, damaged.data(), damaged.size()), Z_OK);

    size = restored.size();
    // Dropping the last 10 bytes cuts off the stream's end, including its checksum, which
    // uncompress is expected to report as Z_DATA_ERROR.
    EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(&restored[0]), &size, packed.data(), packed.size() - 10),
              Z_DATA_ERROR)
        << "a truncated stream";
}

} // namespace
