/*
 * Unpacks a signed proposal layer by layer. ReadSignedProposal decodes the outer proposal,
 * ExtractFields decodes the header and payload nested in it, and BindingOf hashes values taken
 * from that same header. Each stage reads bytes the one before it produced, so their order is
 * fixed, and the first failure ends the read with a prefix telling which stage failed.
 */
#include "proposal.h"

#include <openssl/evp.h>

#include "common.pb.h"
#include "wire_decode.h"

namespace shim {

namespace {

constexpr std::string_view kProposalFailure =
    "failed extracting signedProposal from signed signedProposal: ";
constexpr std::string_view kFieldsFailure =
    "failed extracting signedProposal fields: ";
constexpr std::string_view kBindingFailure =
    "failed computing binding from signedProposal: ";

// The name serves only the failure text, as in "error unmarshaling Header: ..." followed by the
// decoder's own reason.
template <class Record>
Result<Record> DecodePart(std::string_view bytes, std::string_view name) {
  auto record = DecodeRecord<Record>(bytes);
  if (!record) {
    return Fail("error unmarshaling " + std::string(name) + ": " +
                record.error());
  }
  return record;
}

// Shifting instead of copying memory gives the same bytes on every host: 258 (0x0102) becomes 02
// 01 and six zero bytes.
std::string LittleEndian(uint64_t value) {
  std::string bytes(8, '\0');
  for (std::size_t i = 0; i < 8; ++i) {
    bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  }
  return bytes;
}

// Hands the decoded header back through the parameter so that BindingOf need not decode it again.
// On failure parts may be partly filled, and the caller drops it.
Result<void> ExtractFields(ProposalParts& parts, common::Header& header) {
  auto decoded_header =
      DecodePart<common::Header>(parts.proposal.header(), "Header");
  if (!decoded_header) return Fail(decoded_header.error());
  header = std::move(*decoded_header);
  auto signature_header = DecodePart<common::SignatureHeader>(
      header.signature_header(), "SignatureHeader");
  if (!signature_header) return Fail(signature_header.error());
  auto payload = DecodePart<protos::ChaincodeProposalPayload>(
      parts.proposal.payload(), "ChaincodeProposalPayload");
  if (!payload) return Fail(payload.error());
  parts.creator = signature_header->creator();
  parts.transient.insert(payload->transientmap().begin(),
                         payload->transientmap().end());
  return {};
}

// Decodes the signature header a second time, because ExtractFields keeps only the creator and the
// nonce is needed too.
Result<std::string> BindingOf(const common::Header& header) {
  auto channel_header = DecodePart<common::ChannelHeader>(
      header.channel_header(), "ChannelHeader");
  if (!channel_header) return Fail(channel_header.error());
  auto signature_header = DecodePart<common::SignatureHeader>(
      header.signature_header(), "SignatureHeader");
  if (!signature_header) return Fail(signature_header.error());
  return ComputeBinding(signature_header->nonce(), signature_header->creator(),
                        channel_header->epoch());
}

}  // namespace

// The three parts are joined with no separator, so their order and the fixed 8-byte epoch decide
// the digest. The result is raw bytes, not hex text.
Result<std::string> ComputeBinding(std::string_view nonce,
                                   std::string_view creator, uint64_t epoch) {
  std::string input;
  input.reserve(nonce.size() + creator.size() + 8);
  input += nonce;
  input += creator;
  input += LittleEndian(epoch);
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(input.data(), input.size(), digest, &length, EVP_sha256(),
                 nullptr) != 1) {
    return Fail("SHA-256 digest failed");
  }
  // The buffer has room for the largest digest; length, 32 for SHA-256, tells how much of it was
  // filled.
  return std::string(reinterpret_cast<const char*>(digest), length);
}

Result<ProposalParts> ReadSignedProposal(
    const protos::SignedProposal& signed_proposal) {
  ProposalParts parts;
  auto proposal = DecodePart<protos::Proposal>(signed_proposal.proposal_bytes(),
                                               "Proposal");
  if (!proposal) return Fail(std::string(kProposalFailure) + proposal.error());
  parts.proposal = std::move(*proposal);
  common::Header header;
  if (auto fields = ExtractFields(parts, header); !fields) {
    return Fail(std::string(kFieldsFailure) + fields.error());
  }
  auto binding = BindingOf(header);
  if (!binding) return Fail(std::string(kBindingFailure) + binding.error());
  parts.binding = std::move(*binding);
  return parts;
}

}  // namespace shim
