// Go's encoding/json on the benchmark documents, for bench/json/compare.sh:
// decodes each document into a fresh record and encodes it again, and prints
// one line per document: name, MB/s of input, documents per second.
package main

import (
	"bytes"
	"encoding/json"
	"fmt"
	"os"
	"path/filepath"
	"testing"
)

func decodeEncode[T any](doc []byte) func(*testing.B) {
	return func(b *testing.B) {
		b.SetBytes(int64(len(doc)))
		for i := 0; i < b.N; i++ {
			var record T
			if err := json.Unmarshal(doc, &record); err != nil {
				b.Fatal(err)
			}
			out, err := json.Marshal(&record)
			if err != nil {
				b.Fatal(err)
			}
			if i == 0 && !bytes.Equal(out, doc) {
				b.Fatal("output differs from input")
			}
		}
	}
}

func runBench(dir string) {
	read := func(name string) []byte {
		doc, err := os.ReadFile(filepath.Join(dir, name+".json"))
		if err != nil {
			fmt.Fprintln(os.Stderr, err)
			os.Exit(1)
		}
		return doc
	}
	benches := []struct {
		name string
		run  func(*testing.B)
	}{
		{"invoice", decodeEncode[InvoiceInfoDto](read("invoice"))},
		{"business", decodeEncode[BizInfoDto](read("business"))},
		{"transfer_list", decodeEncode[TransferList](read("transfer_list"))},
	}
	for _, bench := range benches {
		result := testing.Benchmark(bench.run)
		if result.N == 0 {
			fmt.Fprintln(os.Stderr, bench.name+": benchmark failed")
			os.Exit(1)
		}
		seconds := result.T.Seconds()
		mbs := float64(result.Bytes) * float64(result.N) / 1e6 / seconds
		docs := float64(result.N) / seconds
		fmt.Printf("%s %.1f %.0f\n", bench.name, mbs, docs)
	}
}
