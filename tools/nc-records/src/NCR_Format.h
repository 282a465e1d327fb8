// One motion record as one line of text:
//   kind=<k> line=<n> X=<end> Y=<end> ... [I=<centre X> J=<centre Y> K=<centre Z> dir=<1|-1>] F=<feed>
//   M=<m,..> [flags=(<781>,<779>,<780>,<778>,<777>)]
// with 4 decimals, only the axes the record moves (slots X Y Z A B C U V W), the centre part only for
// circular records (kinds 3, 6 and 7 with a circular requested kind). With flags, the record's five
// writer flags follow in the writer's argument order: class, the bytes 779, 780 and 778, and the
// single-block stop. A punch-press record (kind 12) shows its punch bytes 888-890: punch=(<a>,<b>,<c>).
#pragma once

#include <string>

struct PG_TAutoFIFO;

std::string NCR_sFormatRecord(const PG_TAutoFIFO& rec, bool flags = false);
// The same line (without a terminator) into line, which holds NCR_kRecordCapacity bytes; the result is its
// length. A reader of many records reuses one buffer.
int NCR_nFormatRecord(char* line, const PG_TAutoFIFO& rec, bool flags = false);

// A value with four decimals exactly as "%.4f" prints it (sign, digits, point, four digits; no terminator)
// into out, which holds NCR_kFixed4Capacity bytes; the result is the length.
inline constexpr int NCR_kFixed4Capacity = 400; // the longest double with 4 decimals: 309 digits, sign, point
int NCR_nFormatFixed4(char* out, double value);
// The longest line: kind and line, at most thirteen values (nine axes and three centre or thread values,
// the feed) of at most NCR_kFixed4Capacity + 8 bytes each, the M codes and the flags, with room to spare.
inline constexpr int NCR_kRecordCapacity = 8192;
