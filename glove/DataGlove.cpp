/*
 * Turns raw glove packets into smoothed finger percentages, angles and acceleration. Both Decode
 * overloads unpack a payload, push it as the newest row of two short windows of raw readings, and
 * recompute the derived values from the whole window. The ranges that scale the percentages are
 * set from outside or widened by the incoming averages while self-calibration is on. DecodeLocked
 * and Compute expect `lock` to be held already and must not take it, because a std::mutex cannot
 * be locked twice by one thread.
 */
#include "DataGlove.h"

#include "PacketCodec.h"

#include <algorithm>
#include <cstring>

DataGlove::DataGlove() {
    Reset();
}

DataGlove::DataGlove(const DataGlove& other) {
    CopyFrom(other);
}

DataGlove& DataGlove::operator=(const DataGlove& other) {
    if (this != &other)
        CopyFrom(other);
    return *this;
}

// scoped_lock takes both mutexes without deadlocking when two threads copy a pair of gloves in
// opposite directions. It must not be given the same mutex twice, hence the self-assignment test
// in operator=.
void DataGlove::CopyFrom(const DataGlove& other) {
    label = other.label;
    id = other.id;
    comport = other.comport;
    type = other.type;
    sampling = other.sampling.load();
    std::scoped_lock both(lock, other.lock);
    selfcalib = other.selfcalib;
    std::memcpy(fmin, other.fmin, sizeof fmin);
    std::memcpy(fmax, other.fmax, sizeof fmax);
    std::memcpy(percent, other.percent, sizeof percent);
    roll = other.roll;
    pitch = other.pitch;
    std::memcpy(acc, other.acc, sizeof acc);
    numsamples = other.numsamples;
    std::memcpy(fingerhist, other.fingerhist, sizeof fingerhist);
    std::memcpy(acchist, other.acchist, sizeof acchist);
}

int DataGlove::Reset() {
    sampling = false;
    std::lock_guard<std::mutex> guard(lock);
    selfcalib = false;
    for (int j = 0; j < kFingers; ++j) {
        fmin[j] = 0;
        fmax[j] = 1024;
        percent[j] = 0;
    }
    roll = 0;
    pitch = 0;
    for (int j = 0; j < kAxes; ++j)
        acc[j] = 0;
    numsamples = kWindow;
    // Zeroed rows count as readings until ten packets have arrived: after one packet with a finger
    // at 1000 the mean is 100, shown as about 9.8 percent of 0..1024.
    std::memset(fingerhist, 0, sizeof fingerhist);
    std::memset(acchist, 0, sizeof acchist);
    return 0;
}

int DataGlove::Decode(const unsigned char* payload) {
    std::lock_guard<std::mutex> guard(lock);
    DecodeLocked(DecodePayload(payload));
    return Compute();
}

int DataGlove::Decode(const unsigned char* payload, GloveSample& sample) {
    const GloveRaw raw = DecodePayload(payload);
    std::copy(std::begin(raw.acc), std::end(raw.acc), sample.accRaw);
    std::copy(std::begin(raw.finger), std::end(raw.finger), sample.fingerRaw);
    std::lock_guard<std::mutex> guard(lock);
    DecodeLocked(raw);
    Compute();
    std::memcpy(sample.percent, percent, sizeof sample.percent);
    sample.roll = roll;
    sample.pitch = pitch;
    std::memcpy(sample.acc, acc, sizeof sample.acc);
    return 0;
}

// Rows run from oldest to newest, one int per channel. The shifted regions overlap, so this needs
// memmove, not memcpy.
void DataGlove::DecodeLocked(const GloveRaw& raw) {
    const int n = numsamples;
    // Rows are copied one step towards the oldest; the newest row is then overwritten.
    std::memmove(fingerhist, fingerhist + kFingers, sizeof(int) * kFingers * (n - 1));
    std::memmove(acchist, acchist + kAxes, sizeof(int) * kAxes * (n - 1));
    for (int j = 0; j < kFingers; ++j)
        fingerhist[(n - 1) * kFingers + j] = raw.finger[j];
    for (int j = 0; j < kAxes; ++j)
        acchist[(n - 1) * kAxes + j] = raw.acc[j];
}

int DataGlove::Compute() {
    const int n = numsamples;
    float media[kFingers];
    for (int j = 0; j < kFingers; ++j) {
        float sum = 0;
        for (int i = 0; i < n; ++i)
            sum += fingerhist[i * kFingers + j];
        media[j] = sum / n;
    }
    // Ranges only widen here, to the mean cut to a whole number: from 511..512, a mean of 600.7
    // gives 511..600.
    if (selfcalib) {
        for (int j = 0; j < kFingers; ++j) {
            if (fmin[j] > media[j])
                fmin[j] = static_cast<int>(media[j]);
            if (fmax[j] < media[j])
                fmax[j] = static_cast<int>(media[j]);
        }
    }
    // The result is not clamped: with a range of 200..700 a mean of 450 gives 50, and a mean of
    // 750 gives 110.
    for (int j = 0; j < kFingers; ++j) {
        // In 64 bits: a file can hold any pair of ints, whose difference overflows an int.
        const int64_t span = static_cast<int64_t>(fmax[j]) - fmin[j];
        // An empty range only comes from a damaged file; show 0 rather than inf or NaN.
        percent[j] = span == 0 ? 0.0f
                               : static_cast<float>((media[j] - static_cast<double>(fmin[j])) *
                                                    100.0 / static_cast<double>(span));
    }
    // `media` is reused for the axes, which fits because there are fewer axes than fingers.
    for (int j = 0; j < kAxes; ++j) {
        float sum = 0;
        for (int i = 0; i < n; ++i)
            sum += acchist[i * kAxes + j];
        media[j] = sum / n;
    }
    roll = static_cast<float>(media[0] * 180.0 / 32767.0);
    pitch = static_cast<float>(media[1] * 180.0 / 32767.0);
    // Mean minus newest reading, so a steady signal gives 0 and a rising one a negative value:
    // nine rows of 0 and a newest of 32767 give -1.8.
    for (int j = 0; j < kAxes; ++j)
        acc[j] = static_cast<float>(2 * (media[j] - acchist[(n - 1) * kAxes + j]) / 32767.0);
    return 0;
}

GloveValues DataGlove::Snapshot() const {
    GloveValues v;
    std::lock_guard<std::mutex> guard(lock);
    std::memcpy(v.percent, percent, sizeof v.percent);
    v.roll = roll;
    v.pitch = pitch;
    std::memcpy(v.acc, acc, sizeof v.acc);
    std::memcpy(v.fmin, fmin, sizeof v.fmin);
    std::memcpy(v.fmax, fmax, sizeof v.fmax);
    v.selfcalib = selfcalib;
    return v;
}

bool DataGlove::EndSelfCalibration() {
    std::lock_guard<std::mutex> guard(lock);
    const bool was = selfcalib;
    selfcalib = false;
    return was;
}

// The narrow start lets the first means set the ends, while its span of 1 keeps the division in
// Compute valid. The windows are kept, so readings from before the call still weigh in the first
// means.
void DataGlove::StartSelfCalibration() {
    std::lock_guard<std::mutex> guard(lock);
    for (int j = 0; j < kFingers; ++j) {
        fmin[j] = 511;
        fmax[j] = 512;
    }
    selfcalib = true;
}

// The percentages follow at the next Decode. The parameters are really pointers, so the sizes must
// come from the member arrays.
void DataGlove::SetRanges(const int mins[kFingers], const int maxs[kFingers]) {
    std::lock_guard<std::mutex> guard(lock);
    std::memcpy(fmin, mins, sizeof fmin);
    std::memcpy(fmax, maxs, sizeof fmax);
}
